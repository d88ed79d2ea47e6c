/*
 * Looks at the start of an input, before its records are parsed, to refuse UTF-16 and to find the
 * delimiter. ReadAhead pulls bytes from the source until it holds the first line, then serves
 * those bytes again through read() ahead of the rest, so that a reader placed on it sees the input
 * from its first byte.
 */
#include "dialect.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "options.hpp"

namespace quorin_history {

namespace {

constexpr std::size_t read_ahead_most = 1u << 20;

// The bytes of the first line: up to its first line break outside quotes.
std::string_view first_line(std::string_view text, bool& complete) {
    bool in_quotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A doubled quote flips this twice and so leaves the state as it was.
            in_quotes = !in_quotes;
        } else if (!in_quotes && (c == '\n' || c == '\r')) {
            complete = true;
            return text.substr(0, i);
        }
    }
    // Tells ReadAhead that the line may go on in bytes not read yet.
    complete = false;
    return text;
}

}  // namespace

std::string delimiter_name(char delimiter) {
    return delimiter == '\t' ? "tab" : "'" + std::string(1, delimiter) + "'";
}

std::string Dialect::describe() const {
    std::string text = "delimiter " + delimiter_name(delimiter) +
                       (delimiter_found ? " (found from the header)" : " (given)");
    if (decimal_commas > 0) {
        text += ", decimal commas";
    }
    return text;
}

void check_encoding(std::string_view start) {
    const auto starts = [&start](std::string_view bytes) {
        return start.substr(0, bytes.size()) == bytes;
    };
    // A single mark passes, since find_delimiter() and CsvReader each skip one. A second would end
    // up as part of the first header name.
    if (starts("\xEF\xBB\xBF\xEF\xBB\xBF")) {
        throw FileError(
            "the file starts with two UTF-8 byte-order marks (was it converted twice?); "
            "remove one, or save it again as UTF-8");
    }
    const bool le_mark = starts("\xFF\xFE");
    const bool be_mark = starts("\xFE\xFF");
    // Without a mark: ASCII text in UTF-16 has a zero byte beside each.
    const bool le_bare = start.size() >= 4 && start[0] != '\0' && start[1] == '\0' &&
                         start[2] != '\0' && start[3] == '\0';
    const bool be_bare = start.size() >= 4 && start[0] == '\0' && start[1] != '\0' &&
                         start[2] == '\0' && start[3] != '\0';
    if (le_mark || be_mark || le_bare || be_bare) {
        throw FileError(std::string("the file is UTF-16 (") +
                        (le_mark || le_bare ? "little" : "big") + "-endian" +
                        (le_mark || be_mark ? ", with its byte-order mark" : "") +
                        "), not UTF-8: save it as UTF-8 (\"CSV UTF-8\" in a spreadsheet)");
    }
}

char find_delimiter(std::string_view start) {
    if (start.substr(0, 3) == "\xEF\xBB\xBF") {
        start.remove_prefix(3);
    }
    bool complete = false;
    const std::string_view line = first_line(start, complete);
    std::size_t count[3] = {};
    constexpr char candidates[3] = {',', ';', '\t'};
    bool in_quotes = false;
    for (const char c : line) {
        if (c == '"') {
            in_quotes = !in_quotes;
        }
        // Only what stands outside quotes counts: the header "a,b";c has one semicolon and no
        // comma.
        for (std::size_t k = 0; k < 3 && !in_quotes; ++k) {
            count[k] += c == candidates[k] ? 1 : 0;
        }
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < 3; ++k) {
        // Strictly greater, so a tie goes to the earlier candidate, and a header with none of the
        // three, such as a single column, gives a comma.
        if (count[k] > count[best]) {
            best = k;
        }
    }
    return candidates[best];
}

ReadAhead::ReadAhead(CsvReader::ReadBytes read) : read_(std::move(read)) {
    char block[1u << 16];
    for (;;) {
        bool complete = false;
        // Scans from the start again after each read, because the quote state is not kept between
        // calls.
        first_line(start_, complete);
        // Four bytes at least, for the encoding's marks.
        if ((complete && start_.size() >= 4) || start_.size() >= read_ahead_most) {
            return;
        }
        long n = 0;
        do {
            n = read_(block, sizeof block);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            throw CsvReadError(std::strerror(errno), errno);
        }
        // The input ended early: start_ then holds all of it, perhaps without a line break or with
        // nothing in it.
        if (n == 0) {
            return;
        }
        // The size is checked only before a read, so start_ can pass read_ahead_most by less than
        // one block.
        start_.append(block, static_cast<std::size_t>(n));
    }
}

long ReadAhead::read(char* into, std::size_t room) {
    if (given_ < start_.size()) {
        // One call gives either held bytes or fresh ones, never both. The caller may get fewer
        // than it has room for, which CsvReader takes as an ordinary short read.
        const std::size_t n = std::min(room, start_.size() - given_);
        std::memcpy(into, start_.data() + given_, n);
        given_ += n;
        if (given_ == start_.size()) {
            // The swap releases the memory, which clear() need not do. start_ is empty from here
            // on, so it has to be examined before its last bytes are given out.
            std::string().swap(start_);
            given_ = static_cast<std::size_t>(-1);  // all given
        }
        return static_cast<long>(n);
    }
    return read_(into, room);
}

}  // namespace quorin_history

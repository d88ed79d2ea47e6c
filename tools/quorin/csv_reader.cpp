/*
 * Reads CSV records from a descriptor, or from a text copied into memory, with the same parser.
 * next calls parse on the unread bytes between begin_ and end_; if they stop before the record
 * does, refill fetches more and parse starts that record again from its first byte. Unquoted
 * fields are views into buffer_, quoted ones into unescaped_, so a record is valid until the
 * following call of next. A malformed record is still returned, with its fault noted, and reading
 * can go on after it.
 */
#include "csv_reader.hpp"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace quorin_tool {

namespace {

// Line breaks in a run of quoted text: LF, CRLF (once) and a lone CR.
// 'after' is the byte following the run, for a CR at its end.
std::uint64_t line_breaks(const char* begin, const char* end, char after) {
    std::uint64_t breaks = 0;
    for (const char* p = begin; p < end; ++p) {
        // In CRLF the CR is passed over and the LF counted, so "a\r\nb\rc" has two breaks.
        if (*p == '\n') {
            ++breaks;
        } else if (*p == '\r' && (p + 1 < end ? p[1] : after) != '\n') {
            ++breaks;
        }
    }
    return breaks;
}

}  // namespace

CsvReader::CsvReader(int fd, char delimiter, std::size_t block_bytes)
    : fd_(fd), delimiter_(delimiter), buffer_(block_bytes), unescaped_(block_bytes) {
    std::memset(special_, 0, sizeof special_);
    // A lookup table for the bytes that can end a run of unquoted text, so that parse makes one
    // test per byte instead of four.
    for (const char c : {delimiter, '"', '\r', '\n'}) {
        special_[static_cast<unsigned char>(c)] = true;
    }
}

// The descriptor -1 tells refill that there is nothing to read. The extra byte keeps the buffer
// from having size zero for an empty text.
CsvReader::CsvReader(std::string_view text, char delimiter)
    : CsvReader(-1, delimiter, text.size() + 1) {
    std::memcpy(buffer_.data(), text.data(), text.size());
    end_ = text.size();
    bytes_read_ = text.size();
}

bool CsvReader::refill() {
    if (fd_ < 0) {  // all of a text in memory: nothing more to read
        at_end_ = true;
        return false;
    }
    // Moves the unfinished record to the front to make room behind it. This overwrites what
    // earlier records' views point to.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // Still full after the move means that one record fills the whole buffer, so it is doubled, up
    // to the limit. unescaped_ has to grow with it, since parse writes there without a bounds
    // check.
    if (end_ == buffer_.size()) {
        if (buffer_.size() >= max_record_bytes) {
            throw CsvReadError("a record longer than 8 MiB (is a quote never closed?)", 0);
        }
        buffer_.resize(buffer_.size() * 2);
        unescaped_.resize(buffer_.size());
    }
    ssize_t n = 0;
    do {
        // A read interrupted by a signal before it got any data is simply repeated.
        n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        throw CsvReadError(std::strerror(errno), errno);
    }
    if (n == 0) {
        at_end_ = true;
        return false;
    }
    end_ += static_cast<std::size_t>(n);
    bytes_read_ += static_cast<std::uint64_t>(n);
    return true;
}

// One record from 'p'. Incomplete when the bytes end before the record does
// and more may come; at the end of the input the record ends there.
CsvReader::Parse CsvReader::parse(const char* p, const char* const end, CsvRecord& record,
                                  const char*& stop) {
    const char* const begin = p;
    record.fields.clear();
    record.fault = nullptr;
    record.fault_field = 0;
    breaks_ = 0;
    char* out = unescaped_.data();  // as large as buffer_: never overflows
    // Keeps the first fault of a record. At that moment fields holds the completed fields, so its
    // size is the index of the one being read.
    const auto fail = [&record](const char* why) {
        if (record.fault == nullptr) {
            record.fault = why;
            record.fault_field = record.fields.size();
        }
    };
    // Up to the end of the field, for text after a closing quote or a
    // quote in an unquoted field: everything but the delimiter and breaks.
    const auto rest_of_field = [&](const char* q) {
        while (q < end && *q != delimiter_ && *q != '\r' && *q != '\n') {
            ++q;
        }
        return q;
    };
    for (;;) {
        CsvField field{{}, false};
        if (p < end && *p == '"') {
            field.quoted = true;
            char* const text = out;
            ++p;
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
                const char* const run_end = quote != nullptr ? quote : end;
                // No closing quote among the bytes so far, but more may come. breaks_ and the
                // fields are rebuilt when the record is parsed again.
                if (quote == nullptr && !at_end_) {
                    return Parse::incomplete;
                }
                std::memcpy(out, p, run_end - p);
                out += run_end - p;
                breaks_ += line_breaks(p, run_end, quote != nullptr ? '"' : '\0');
                if (quote == nullptr) {
                    fail("a quoted field is not closed at the end of the input");
                    p = end;
                    break;
                }
                // A quote as the last byte may close the field or be the first half of a doubled
                // quote; the next byte decides.
                if (quote + 1 == end && !at_end_) {
                    return Parse::incomplete;
                }
                // A doubled quote stands for one: "a""b" in the file yields a"b, copied as two
                // runs with a quote between them.
                if (quote + 1 < end && quote[1] == '"') {
                    *out++ = '"';
                    p = quote + 2;
                    continue;
                }
                p = quote + 1;
                break;
            }
            // The stray text is kept as part of the field, and parsing resumes at the next
            // delimiter or line break, so the fault doesn't spill into the next record.
            if (p < end && *p != delimiter_ && *p != '\r' && *p != '\n') {
                fail("text after the closing quote (double a quote inside a quoted field)");
                const char* const tail = rest_of_field(p);
                std::memcpy(out, p, tail - p);
                out += tail - p;
                p = tail;
            }
            field.text = std::string_view(text, static_cast<std::size_t>(out - text));
        } else {
            const char* const start = p;
            while (p < end && !special_[static_cast<unsigned char>(*p)]) {
                ++p;
            }
            if (p < end && *p == '"') {
                fail("a quote inside an unquoted field (quote the whole field)");
                p = rest_of_field(p);
            }
            field.text = std::string_view(start, static_cast<std::size_t>(p - start));
        }
        // The field touches the end of the bytes read, so it may continue in the next block.
        if (p == end && !at_end_) {
            return Parse::incomplete;
        }
        record.fields.push_back(field);
        // Set again after each field, so that in the end it spans the whole record without its
        // line break.
        record.text = std::string_view(begin, static_cast<std::size_t>(p - begin));
        if (p == end) {
            stop = p;
            return Parse::complete;
        }
        if (*p == delimiter_) {
            // Going round again even at the end of the input makes "a," two fields, the second one
            // empty.
            ++p;
            continue;
        }
        if (*p == '\r') {
            if (p + 1 == end && !at_end_) {
                return Parse::incomplete;  // a CRLF cut between two reads
            }
            p += (p + 1 < end && p[1] == '\n') ? 2 : 1;
        } else {
            ++p;
        }
        stop = p;
        return Parse::complete;
    }
}

bool CsvReader::next(CsvRecord& record) {
    if (!started_) {
        // A read may return fewer bytes than asked for, so this repeats until three bytes are
        // there to compare or the input ends. A UTF-8 byte order mark would otherwise become part
        // of the first field.
        while (end_ - begin_ < 3 && !at_end_) {
            refill();
        }
        if (end_ - begin_ >= 3 && std::memcmp(buffer_.data() + begin_, "\xEF\xBB\xBF", 3) == 0) {
            begin_ += 3;
        }
        started_ = true;
    }
    for (;;) {
        if (begin_ == end_) {
            if (at_end_ || !refill()) {
                return false;
            }
        }
        const char* const data = buffer_.data();
        const char* stop = nullptr;
        if (parse(data + begin_, data + end_, record, stop) == Parse::incomplete) {
            // The result can be ignored: at the end of the input refill sets at_end_, and the next
            // parse then completes the record with what is there.
            refill();
            continue;
        }
        begin_ = static_cast<std::size_t>(stop - data);
        record.line = line_;
        line_ += 1 + breaks_;
        // Empty lines are skipped but still counted in line_. A line holding just "" is a record
        // with one empty field and is returned.
        const bool blank = record.fields.size() == 1 && !record.fields[0].quoted &&
                           record.fields[0].text.empty();
        if (!blank) {
            return true;
        }
    }
}

}  // namespace quorin_tool

/*
 * Cuts a stream of bytes into CSV records whose fields are views into two buffers: unquoted text
 * stays in buffer_, quoted text is copied without its quotes into unescaped_. next() drives it
 * all: it calls parse() on the bytes between begin_ and end_, and when the record is not finished
 * there, refill() adds bytes and parse() starts again from the record's first byte. at_end_
 * settles whether running out of bytes means "read more" or "the record ends here". line_ moves on
 * only once a record is complete or skipped, so breaks_ and the quote positions are relative to it
 * until then.
 */
#include "csv_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace quorin_history {

namespace {

// Line breaks in a run of quoted text: LF, CRLF (once) and a lone CR.
// 'after' is the byte following the run, for a CR at its end.
std::uint64_t line_breaks(const char* begin, const char* end, char after) {
    std::uint64_t breaks = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p == '\n') {
            ++breaks;
        } else if (*p == '\r' && (p + 1 < end ? p[1] : after) != '\n') {
            // A CR before an LF is left to the LF to count, so "a\r\nb" has one break and "a\rb"
            // has one too.
            ++breaks;
        }
    }
    return breaks;
}

}  // namespace

CsvReader::CsvReader(int fd, char delimiter, std::size_t block_bytes)
    : CsvReader(
          [fd](char* into, std::size_t room) { return static_cast<long>(::read(fd, into, room)); },
          delimiter, block_bytes) {}

// unescaped_ starts at the size of buffer_ and refill() grows both together, which is the bound
// that parse() writes under.
CsvReader::CsvReader(ReadBytes read, char delimiter, std::size_t block_bytes)
    : read_(std::move(read)), delimiter_(delimiter), buffer_(block_bytes), unescaped_(block_bytes) {
    std::memset(special_, 0, sizeof special_);
    for (const char c : {delimiter, '"', '\r', '\n'}) {
        special_[static_cast<unsigned char>(c)] = true;
    }
}

// The whole text is put in the buffer beforehand and the read function reports the end at once.
// The extra byte keeps the buffer from being full, so refill() need not double it just to learn
// that nothing follows, and it gives an empty text a buffer of nonzero size.
CsvReader::CsvReader(std::string_view text, char delimiter)
    : CsvReader([](char*, std::size_t) { return 0L; }, delimiter, text.size() + 1) {
    std::memcpy(buffer_.data(), text.data(), text.size());
    end_ = text.size();
    bytes_read_ = text.size();
}

bool CsvReader::refill(std::size_t most) {
    if (begin_ > 0) {
        // The kept bytes may overlap their new place, hence memmove. Views and pointers taken
        // before a refill no longer hold after it.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // With the unparsed bytes at the front, a full buffer means one record fills it. It must grow
    // here: a read with no room would return 0 and pass for the end of the input.
    if (end_ == buffer_.size()) {
        buffer_.resize(buffer_.size() * 2);
        unescaped_.resize(buffer_.size());
    }
    long n = 0;
    do {
        n = read_(buffer_.data() + end_, std::min(buffer_.size() - end_, most));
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
    // An incomplete record is parsed again from its start, so whatever the last attempt left
    // behind is cleared first.
    record.fields.clear();
    record.fault = nullptr;
    record.fault_field = 0;
    breaks_ = 0;
    in_quotes_ = false;
    record.quote_opened = 0;
    record.quote_closed = 0;
    std::uint64_t quote_opened = 0;  // as offsets from the record's line, + 1
    std::uint64_t quote_closed = 0;
    char* out = unescaped_.data();  // as large as buffer_: never overflows
    const auto fail = [&record](const char* why) {
        // Only the first fault is kept. The field being read has not been pushed yet, so the count
        // of fields is its index.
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
            // The quoted fields of a record lie one after another in unescaped_, each starting
            // where the one before stopped.
            char* const text = out;
            const std::uint64_t breaks_before = breaks_;
            bool closed = true;
            ++p;
            for (;;) {
                const auto* quote = static_cast<const char*>(std::memchr(p, '"', end - p));
                const char* const run_end = quote != nullptr ? quote : end;
                // Without a closing quote the field may go on in the next read. in_quotes_ lets
                // next() tell this from a long unquoted line if the record grows past the limit.
                if (quote == nullptr && !at_end_) {
                    in_quotes_ = true;
                    return Parse::incomplete;
                }
                std::memcpy(out, p, run_end - p);
                out += run_end - p;
                // The byte after the run is passed so that a CR just before a quote counts as a
                // break of its own.
                breaks_ += line_breaks(p, run_end, quote != nullptr ? '"' : '\0');
                if (quote == nullptr) {
                    fail("a quoted field is not closed at the end of the input");
                    closed = false;
                    p = end;
                    break;
                }
                // A quote that is the last byte held may be the first half of a doubled one, which
                // only the next byte can tell.
                if (quote + 1 == end && !at_end_) {
                    in_quotes_ = true;
                    return Parse::incomplete;
                }
                // A doubled quote adds one quote and the field goes on: "a""b" is copied as a,
                // then a quote, then b.
                if (quote + 1 < end && quote[1] == '"') {
                    *out++ = '"';
                    p = quote + 2;
                    continue;
                }
                p = quote + 1;
                break;
            }
            // The stray text is kept behind the unquoted part, so "ab"cd is returned as abcd along
            // with its fault.
            if (p < end && *p != delimiter_ && *p != '\r' && *p != '\n') {
                fail("text after the closing quote (double a quote inside a quoted field)");
                const char* const tail = rest_of_field(p);
                std::memcpy(out, p, tail - p);
                out += tail - p;
                p = tail;
            }
            field.text = std::string_view(text, static_cast<std::size_t>(out - text));
            if (breaks_ > breaks_before && quote_opened == 0) {
                quote_opened = breaks_before + 1;
                quote_closed = closed ? breaks_ + 1 : 0;
            }
        } else {
            const char* const start = p;
            while (p < end && !special_[static_cast<unsigned char>(*p)]) {
                ++p;
            }
            if (p < end && *p == '"') {
                fail("a quote inside an unquoted field (quote the whole field)");
                p = rest_of_field(p);
            }
            // No copy is made here: without quotes to remove, the field is a view of the input
            // itself.
            field.text = std::string_view(start, static_cast<std::size_t>(p - start));
        }
        // A field that runs up to the last byte held may continue in the next read, so it counts
        // as ended only at the end of the input.
        if (p == end && !at_end_) {
            return Parse::incomplete;
        }
        record.fields.push_back(field);
        record.text = std::string_view(begin, static_cast<std::size_t>(p - begin));
        record.quote_opened = quote_opened;
        record.quote_closed = quote_closed;
        if (p == end) {
            stop = p;
            return Parse::complete;
        }
        // A delimiter always has a field after it, so "a," gives two fields, the second empty.
        if (*p == delimiter_) {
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
        // One read may return fewer than three bytes, so this goes on until a whole mark could be
        // there or the input ends.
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
        // Taken anew on each pass, because refill() may have moved or reallocated the buffer.
        const char* const data = buffer_.data();
        const char* stop = nullptr;
        if (parse(data + begin_, data + end_, record, stop) == Parse::incomplete) {
            // A record of max_record_bytes is kept: only one that is
            // still open with its line break's two bytes beyond it is not.
            const std::size_t unparsed = end_ - begin_;
            if (unparsed > max_record_bytes + 1) {
                // Inside quotes a line break does not end the record, so there is no telling where
                // to resume and reading stops. begin_ and line_ still stand at the record's start,
                // which is where lines_left() begins to count.
                if (in_quotes_) {
                    throw CsvReadError(
                        "a quoted field longer than 8 MiB (is a quote never "
                        "closed?)",
                        0);
                }
                record.line = line_;
                skip_line();
                // Skipping may refill the buffer, so the views parse() left in the record must not
                // be handed out.
                record.fields.clear();
                record.text = {};
                record.quote_opened = record.quote_closed = 0;
                record.fault = "a line longer than 8 MiB; skipped to its line break";
                record.fault_field = CsvRecord::whole_record;
                record.last_line = line_ - 1;
                return true;
            }
            // Near the limit, no more than tells whether the record ends
            // in time.
            refill(unparsed >= max_record_bytes ? max_record_bytes + 2 - unparsed
                                                : static_cast<std::size_t>(-1));
            // If the refill met the end of the input, at_end_ is now set and the next parse
            // completes the record with the bytes it has.
            continue;
        }
        begin_ = static_cast<std::size_t>(stop - data);
        record.line = line_;
        record.last_line = line_ + breaks_;
        if (record.quote_opened != 0 && record.quote_closed == 0 && !record.text.empty() &&
            (record.text.back() == '\n' || record.text.back() == '\r')) {
            --record.last_line;  // a quote left open takes the input's last line break too
        }
        // Turns the offsets into input lines, before line_ moves on. A quote_closed of 0 stays 0,
        // since that means never closed.
        if (record.quote_opened != 0) {
            record.quote_opened += line_ - 1;
            record.quote_closed += record.quote_closed != 0 ? line_ - 1 : 0;
        }
        line_ += 1 + breaks_;
        // A blank line parses as one empty unquoted field. It is passed over after line_ has
        // counted it, while a line holding just "" is a record.
        const bool blank =
            record.fields.size() == 1 && !record.fields[0].quoted && record.fields[0].text.empty();
        if (!blank) {
            return true;
        }
    }
}

void CsvReader::skip_line() {
    line_ += breaks_;  // inside the quoted fields before the long part
    for (;;) {
        const char* const data = buffer_.data();
        const auto* const lf =
            static_cast<const char*>(std::memchr(data + begin_, '\n', end_ - begin_));
        // The search for a CR stops at the LF already found, so a CR found here is the earlier of
        // the two.
        const auto* const cr = static_cast<const char*>(
            std::memchr(data + begin_, '\r', (lf != nullptr ? lf : data + end_) - (data + begin_)));
        const char* const line_break = cr != nullptr ? cr : lf;
        if (line_break != nullptr) {
            begin_ = static_cast<std::size_t>(line_break - data) + 1;
            if (*line_break == '\r') {
                if (begin_ == end_ && !at_end_) {
                    refill();  // a CRLF cut between two reads
                }
                if (begin_ < end_ && buffer_[begin_] == '\n') {
                    ++begin_;
                }
            }
            ++line_;
            return;
        }
        // Drops the bytes already searched, so that a line of whatever length is skipped without
        // growing the buffer.
        begin_ = end_;
        if (at_end_ || !refill()) {
            ++line_;
            return;
        }
    }
}

std::uint64_t CsvReader::lines_left() {
    std::uint64_t lines = 0;
    bool open_line = false;  // bytes after the last line break
    char previous = '\0';
    try {
        for (;;) {
            for (std::size_t i = begin_; i < end_; ++i) {
                const char c = buffer_[i];
                // An LF counts unless it follows a CR. previous is kept from one block to the
                // next, so a CRLF cut between two reads is still one break.
                if (c == '\n' ? previous != '\r' : c == '\r') {
                    ++lines;
                }
                open_line = c != '\n' && c != '\r';
                previous = c;
            }
            begin_ = end_;
            if (at_end_ || !refill()) {
                break;
            }
        }
    } catch (const CsvReadError&) {
        return 0;
    }
    // A last line without a break counts as well: "a\nb" has one break and gives 2.
    return lines + (open_line ? 1 : 0);
}

}  // namespace quorin_history

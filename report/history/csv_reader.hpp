// A streaming CSV reader (RFC 4180): fields separated by one delimiter
// byte, records ended by CRLF, LF or a lone CR, fields in double quotes
// holding delimiters, doubled quotes and line breaks. A UTF-8 byte-order
// mark at the start is skipped; blank lines are skipped. Reads a file
// descriptor in large blocks and hands out one record at a time as views
// into its own buffers, valid until the next call: no allocation per record
// once the buffers have grown to the longest record.
//
// A malformed record (a quote inside an unquoted field, text after a closing
// quote, a quote left open at the end of the input) is still delimited and
// returned, with its first fault, so that the caller can reject it and go on
// with the next one. So is a line longer than the reader keeps in memory
// outside quotes: it is skipped to its line break and returned empty, with a
// fault of the whole record. Only a quoted field that long stops reading.
#ifndef QUORIN_HISTORY_CSV_READER_HPP
#define QUORIN_HISTORY_CSV_READER_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin_history {

struct CsvField {
    std::string_view text;  // unquoted, doubled quotes made single
    bool quoted;            // was in quotes in the input
};

struct CsvRecord {
    std::vector<CsvField> fields;
    std::string_view text;        // the whole record as read, without its line break
    std::uint64_t line = 0;       // the input line it starts on, the first being 1
    std::uint64_t last_line = 0;  // the line it ends on
    // The first quoted field that holds a line break: the lines its quotes
    // open and close on (closed 0: never closed); 0 and 0 when none does.
    std::uint64_t quote_opened = 0;
    std::uint64_t quote_closed = 0;
    // The first fault, if any: the field it is in (whole_record: the
    // record was not read into fields) and what is wrong.
    static constexpr std::size_t whole_record = static_cast<std::size_t>(-1);
    std::size_t fault_field = 0;
    const char* fault = nullptr;
};

// Reading the input failed (errno_value is the read's errno), or a record
// is longer than the reader keeps in memory.
struct CsvReadError : std::runtime_error {
    CsvReadError(const std::string& what, int errno_value)
        : std::runtime_error(what), errno_value(errno_value) {}
    int errno_value;
};

class CsvReader {
public:
    // The longest record kept in memory whole; a longer line is skipped,
    // a longer quoted field is a CsvReadError (usually a quote that is
    // never closed).
    static constexpr std::size_t max_record_bytes = 8u << 20;

    // Where the bytes come from: as read(2), the count read, 0 at the end
    // of the input, -1 with errno set (EINTR: tried again).
    using ReadBytes = std::function<long(char* into, std::size_t room)>;

    // Reads 'block_bytes' at a time (small blocks only in tests, to put
    // the ends of reads everywhere in a record).
    CsvReader(int fd, char delimiter, std::size_t block_bytes = 1u << 20);
    CsvReader(ReadBytes read, char delimiter, std::size_t block_bytes = 1u << 20);

    // The records of a whole text in memory (a file a web page was given).
    CsvReader(std::string_view text, char delimiter);

    // The next record; false at the end of the input.
    bool next(CsvRecord& record);

    // The line the next record starts on.
    std::uint64_t line() const { return line_; }

    // Bytes of the input handed out as records (or skipped) so far.
    std::uint64_t bytes_done() const { return bytes_read_ - (end_ - begin_); }

    // After a CsvReadError for a record: reads the rest of the input only
    // to count its lines, from the record's first on; 0 when that cannot
    // be read either.
    std::uint64_t lines_left();

private:
    enum class Parse { complete, incomplete };
    Parse parse(const char* begin, const char* end, CsvRecord& record, const char*& stop);
    // Moves the unparsed bytes to the front, grows the buffer when they
    // fill it, and reads more (at most 'most' bytes); false at the end of
    // the input.
    bool refill(std::size_t most = static_cast<std::size_t>(-1));
    // Past the line break of a line too long to keep.
    void skip_line();

    ReadBytes read_;
    char delimiter_;
    bool special_[256];  // the bytes that end an unquoted run
    std::vector<char> buffer_;
    std::vector<char> unescaped_;  // quoted fields with doubled quotes, as one
    std::size_t begin_ = 0;        // first unparsed byte in buffer_
    std::size_t end_ = 0;          // end of the bytes read into buffer_
    bool at_end_ = false;
    bool started_ = false;  // the byte-order mark has been looked for
    std::uint64_t line_ = 1;
    std::uint64_t breaks_ = 0;  // line breaks inside the record's quotes
    bool in_quotes_ = false;    // an incomplete record ends inside quotes
    std::uint64_t bytes_read_ = 0;
};

}  // namespace quorin_history

#endif

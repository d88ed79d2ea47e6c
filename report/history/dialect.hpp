// How a history file is written, found from the file itself: its encoding
// (UTF-8, with or without one byte-order mark; UTF-16 and a doubled mark
// are named and refused) and its delimiter (the one of comma, semicolon and
// tab that the header line holds most often outside quotes). Decimal
// commas need no finding: a cell can hold a comma only where it cannot be
// the delimiter (a semicolon or tab file, or a quoted cell), so a comma in
// a number is always its decimal comma.
#ifndef QUORIN_HISTORY_DIALECT_HPP
#define QUORIN_HISTORY_DIALECT_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "csv_reader.hpp"

namespace quorin_history {

struct Dialect {
    char delimiter = ',';
    bool delimiter_found = true;       // from the header line, not given
    std::uint64_t decimal_commas = 0;  // cells read with a decimal comma
    // "delimiter ';' (found from the header), decimal commas": for the
    // summary of a run.
    std::string describe() const;
};

// "','", "';'", "tab".
std::string delimiter_name(char delimiter);

// A FileError when the start of the input is not UTF-8 text (UTF-16 with
// or without its byte-order mark, two UTF-8 byte-order marks).
void check_encoding(std::string_view start);

// The delimiter of a header line (the bytes up to its first line break
// outside quotes, or all of 'start').
char find_delimiter(std::string_view start);

// The first bytes of an input, read ahead to find its dialect, then handed
// out again before the rest: a CsvReader's source.
class ReadAhead {
public:
    // Reads until the first line break outside quotes and four bytes at
    // least, the end of the input, or 1 MiB.
    explicit ReadAhead(CsvReader::ReadBytes read);

    std::string_view start() const { return start_; }

    // As read(2), the bytes read ahead first.
    long read(char* into, std::size_t room);

private:
    CsvReader::ReadBytes read_;
    std::string start_;
    std::size_t given_ = 0;
};

}  // namespace quorin_history

#endif

// A history file read row by row, the one way every host reads one
// (quorin batch, the web page, Python): the dialect found from the file,
// the header mapped, then each row read and reported by the report core.
//
//   HistoryReader history(text, options);    // or a source of bytes
//   const Columns& columns = history.header();  // FileError: nothing to read
//   Row row;
//   while (history.next(row)) { ... row.kind, row.report, row.why ... }
#ifndef QUORIN_HISTORY_HISTORY_HPP
#define QUORIN_HISTORY_HISTORY_HPP

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "columns.hpp"
#include "csv_reader.hpp"
#include "dialect.hpp"
#include "options.hpp"
#include "rows.hpp"

namespace quorin_history {

class HistoryReader {
public:
    // Bytes from a source, as read(2) (a file, a pipe): read ahead up to
    // the header's line break to find the dialect. 'block_bytes' as the
    // CsvReader's. The options are read as the rows are: keep them.
    HistoryReader(CsvReader::ReadBytes read, const ReadOptions& options,
                  std::size_t block_bytes = 1u << 20);
    // A whole text in memory (a file a page was given).
    HistoryReader(std::string_view text, const ReadOptions& options);

    // Reads the header. A FileError, its message starting "line N: ", when
    // the file cannot be read as a history (its encoding, an empty file,
    // a CSV fault in the header, the columns and the profile); a
    // CsvReadError when reading fails.
    const Columns& header();

    // The next row after the header; false at the end of the input. A
    // CsvReadError when reading fails (the row loop's caller decides).
    bool next(Row& row);

    // The columns read by header().
    const Columns& columns() const { return columns_; }

    const Dialect& dialect();
    CsvReader& csv() { return *csv_; }

private:
    void start(std::string_view first_bytes);

    const ReadOptions& options_;  // the caller's, kept while reading
    std::unique_ptr<ReadAhead> ahead_;
    std::unique_ptr<CsvReader> csv_;
    CsvRecord record_;
    Columns columns_;
    std::optional<RowReader> rows_;
    Dialect dialect_;
    std::string encoding_problem_;
};

}  // namespace quorin_history

#endif

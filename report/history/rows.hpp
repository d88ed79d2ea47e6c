// One row of a history: its measurement read from the record (cells, the
// profile, the age from the birth date, the weight's unit) and checked by
// the report core; and its report written out, as CSV (the input columns,
// every figure key, notes) or as one JSON object a line.
#ifndef QUORIN_HISTORY_ROWS_HPP
#define QUORIN_HISTORY_ROWS_HPP

#include <string>
#include <vector>

#include "columns.hpp"
#include "csv_reader.hpp"
#include "dates.hpp"
#include "display.hpp"  // the report core
#include "options.hpp"
#include "report.hpp"
#include "writer.hpp"

namespace quorin_history {

using quorin_report::Measurement;
using quorin_report::Report;

// What became of a row.
enum class RowKind {
    reported,  // every figure
    weighing,  // no impedance: the figures that need none, the rest empty
    refused,   // not a measurement (why says every reason)
};

struct Row {
    RowKind kind = RowKind::refused;
    const CsvRecord* record = nullptr;
    Measurement measurement;
    Report report;
    std::string why;      // refused: "column: reason; ..."
    std::string warning;  // reported, but read over several lines: which, and why
    bool has_date = false;
    Date date;
};

class RowReader {
public:
    RowReader(const Columns& columns, const ReadOptions& options);

    // The row of a record: reported, a weighing, or refused with every
    // reason. Fills 'row' whole.
    void read(const CsvRecord& record, Row& row);

    // Cells read with a decimal comma so far.
    std::uint64_t decimal_commas() const { return decimal_commas_; }

private:
    // What is wrong with a record before its cells are read (a CSV fault,
    // a line too long, a field count other than the header's); false when
    // nothing is.
    bool record_problem(const CsvRecord& record, std::string& why) const;
    // The weight cell without a unit that agrees with the column's; false
    // with why for one that does not ("155 lb" in weight_kg).
    bool weight_text(std::string_view& text, std::string& why) const;

    const Columns& columns_;
    const ReadOptions& options_;
    std::string labels_[field_count];  // each input's name in messages
    quorin_report::Request rule_;      // the row's inputs and how to read them
    std::string age_text_;             // an age from the birth date
    std::uint64_t decimal_commas_ = 0;
};

enum class OutputFormat { csv, jsonl };

struct WriteOptions {
    OutputFormat format = OutputFormat::csv;
    char delimiter = ',';
    bool decimal_comma = false;  // figures written with decimal commas
    bool replace_figures = false;
    // The figures written, by index, in this order; every one when empty.
    std::vector<std::size_t> figures;
    // Each figure as the report shows it (rounded to its decimals), not at
    // full precision.
    bool shown = false;
};

class RowWriter {
public:
    // A passed-through column named like a column the output adds (a
    // figure or notes) is a FileError in CSV, unless the options replace
    // them: then such columns are left out and the figures written fresh.
    // In JSON Lines, a passed-through column's name becomes a key of
    // "input": one that is not UTF-8 or that clashes with a key of the
    // measurement is a FileError.
    RowWriter(const Columns& columns, const WriteOptions& options, BlockWriter& out);

    // The header line (CSV only).
    void header();

    // A written row (reported or a weighing); false with the reason in
    // 'why' when it cannot be written in this format (a passed-through
    // field that is not UTF-8 in JSON Lines).
    bool row(const Row& row, std::string& why);

private:
    // The input columns of a CSV line: the record as read, or without
    // the replaced columns, each field quoted as it was.
    void csv_input(const CsvRecord& record);
    void csv_field(std::string_view text, bool quoted);
    void csv_row(const Row& row);
    bool jsonl_row(const Row& row, std::string& why);

    const Columns& columns_;
    WriteOptions options_;
    BlockWriter& out_;
    std::vector<bool> left_out_;       // per column: replaced by fresh figures
    std::vector<std::size_t> passed_;  // the passed-through columns written
    // The passed-through columns of a JSON line, reused: no allocation once
    // grown.
    std::vector<quorin_report::JsonText> more_;
    quorin_report::JsonFigures which_;  // the figures written, and how
    std::string shown_;                 // a shown value, reused
};

}  // namespace quorin_history

#endif

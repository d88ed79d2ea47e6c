// One row of `quorin batch`: its measurement read from the record, and its
// report written out, as CSV (the input columns, every figure key, notes)
// or as one JSON object a line.
#ifndef QUORIN_TOOL_BATCH_ROWS_HPP
#define QUORIN_TOOL_BATCH_ROWS_HPP

#include <string>
#include <vector>

#include "batch/columns.hpp"
#include "batch/options.hpp"
#include "batch/writer.hpp"
#include "csv_reader.hpp"
#include "format.hpp"
#include "report.hpp"  // the report core

namespace quorin_tool {

// What is wrong with a record before its cells are read (a CSV fault, a
// line too long, a field count other than the header's), with a note when
// it was read over several lines (most likely a stray quote); false when
// nothing is.
bool record_problem(const CsvRecord& record, const Columns& columns, char delimiter,
                    std::string& why);

class RowReader {
public:
    RowReader(const Columns& columns, const BatchRequest& request);

    // The measurement of a record, read and checked by the report core;
    // false with "column: what is wrong" (every reason, joined by "; ") in
    // 'why' when the row cannot be read or is not a measurement a person
    // can have.
    bool read(const CsvRecord& record, Measurement& m, std::string& why);

    // The report of the measurement read last.
    const Report& report() const { return outcome_.report; }

private:
    const Columns& columns_;
    std::string labels_[input_count];  // each column's name in messages
    quorin_report::Request rule_;      // the row's inputs and how to read them
    quorin_report::Outcome outcome_;
};

class RowWriter {
public:
    // A passed-through column named like a column the output adds (a
    // figure or notes) is a UsageError in CSV, unless the request replaces
    // them: then such columns are left out and the figures written fresh.
    // In JSON Lines, a passed-through column's name becomes a key of
    // "input": one that is not UTF-8 or that clashes with a key of the
    // measurement is a UsageError.
    RowWriter(const Columns& columns, const BatchRequest& request, BlockWriter& out);

    // The header line (CSV only).
    void header();

    // A written row; false with the reason in 'why' when it cannot be
    // written in this format (a passed-through field that is not UTF-8 in
    // JSON Lines).
    bool row(const CsvRecord& record, const Measurement& m, const Report& report, std::string& why);

private:
    // The input columns of a CSV line: the record as read, or without
    // the replaced columns, each field quoted as it was.
    void csv_input(const CsvRecord& record);
    void csv_field(std::string_view text, bool quoted);
    void csv_row(const CsvRecord& record, const Report& report);
    bool jsonl_row(const CsvRecord& record, const Measurement& m, const Report& report,
                   std::string& why);

    const Columns& columns_;
    BatchFormat format_;
    char delimiter_;
    bool decimal_comma_;  // figures written with decimal commas
    BlockWriter& out_;
    std::vector<bool> left_out_;       // per column: replaced by fresh figures
    std::vector<std::size_t> passed_;  // the passed-through columns written
    std::string line_;                 // a JSON line and the passed-through
    std::vector<JsonText> more_;       // columns of it, reused: no allocation once grown
};

}  // namespace quorin_tool

#endif

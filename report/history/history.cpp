/*
 * Settles how an input is written before its first record is parsed, then turns its records into
 * rows. Each constructor looks at the first bytes for an encoding problem and a delimiter and
 * builds the CsvReader with the result; header() maps the first record and creates the RowReader
 * that next() hands records to. So header() must succeed before next() is called: rows_ is empty
 * until then.
 */
#include "history.hpp"

namespace quorin_history {

HistoryReader::HistoryReader(CsvReader::ReadBytes read, const ReadOptions& options,
                             std::size_t block_bytes)
    : options_(options) {
    ahead_ = std::make_unique<ReadAhead>(std::move(read));
    start(ahead_->start());
    // The source below keeps this bare pointer. ahead_ is declared before csv_, so it is destroyed
    // after it and the pointer holds as long as the reader does.
    ReadAhead* const ahead = ahead_.get();
    csv_ = std::make_unique<CsvReader>(
        [ahead](char* into, std::size_t room) { return ahead->read(into, room); },
        dialect_.delimiter, block_bytes);
}

HistoryReader::HistoryReader(std::string_view text, const ReadOptions& options)
    : options_(options) {
    start(text);
    csv_ = std::make_unique<CsvReader>(text, dialect_.delimiter);
}

void HistoryReader::start(std::string_view first_bytes) {
    try {
        check_encoding(first_bytes);
    } catch (const FileError& error) {
        // Kept instead of thrown, so that header() reports it, with a line number.
        encoding_problem_ = error.what();
    }
    dialect_.delimiter_found = options_.delimiter == 0;
    dialect_.delimiter = options_.delimiter != 0 ? options_.delimiter : find_delimiter(first_bytes);
}

const Columns& HistoryReader::header() {
    const std::string at = "line 1: ";
    if (!encoding_problem_.empty()) {
        throw FileError(at + encoding_problem_);
    }
    if (!csv_->next(record_)) {
        throw FileError("no header line (the input is empty)");
    }
    const std::string here = "line " + std::to_string(record_.line) + ": ";
    if (record_.fault != nullptr) {
        throw FileError(here + "header: " +
                        (record_.fault_field == CsvRecord::whole_record
                             ? std::string()
                             : "column " + std::to_string(record_.fault_field + 1) + ": ") +
                        record_.fault);
    }
    try {
        columns_ = map_columns(record_, options_);
        columns_.delimiter = dialect_.delimiter;
    } catch (const FileError& error) {
        // A delimiter given where the header holds another.
        std::string hint;
        // A header "weight;age" read with a given ',' is one field; ';' is found and does occur in
        // the text, so the hint is added.
        const char found = find_delimiter(record_.text);
        if (!dialect_.delimiter_found && record_.fields.size() == 1 &&
            found != dialect_.delimiter && record_.text.find(found) != std::string_view::npos) {
            hint = "; is it delimited by " + delimiter_name(found) +
                   "? leave the delimiter out and it is found from the header";
        }
        throw FileError(here + error.what() + hint);
    }
    rows_.emplace(columns_, options_);
    return columns_;
}

bool HistoryReader::next(Row& row) {
    if (!csv_->next(record_)) {
        return false;
    }
    rows_->read(record_, row);
    return true;
}

const Dialect& HistoryReader::dialect() {
    // Copied at each call: the full count needs a call after the last row.
    dialect_.decimal_commas = rows_ ? rows_->decimal_commas() : 0;
    return dialect_;
}

}  // namespace quorin_history

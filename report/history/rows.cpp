/*
 * Turns CSV records into checked rows and writes accepted rows out as CSV or JSON Lines. RowReader
 * settles once, from the header and the options, how each input is named and read; for each record
 * it then fills the same request, runs the report core on it, and joins its own reasons for a
 * refusal with the core's. RowWriter decides at construction which input columns pass through and
 * which figures follow them, so that the header and the rows keep the same column order. Both
 * classes hold references to the caller's Columns, which must outlive them.
 */
#include "rows.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "numbers.hpp"  // the report core

namespace quorin_history {

namespace {

using quorin_report::Figure;
using quorin_report::figure_count;
using quorin_report::figures;
using quorin_report::is_utf8;
using quorin_report::Mark;
using quorin_report::quoted;
using quorin_report::shortest_max;
using quorin_report::write_shortest;

// A field's number serves both as the index into labels_ and the request's arrays and as its bit
// in the mask of refused inputs.
constexpr std::size_t at(Field f) { return static_cast<std::size_t>(f); }

// The note of a weighing without an impedance, in the notes' key:word form.
constexpr std::string_view not_measured = "impedance_ohm:not_measured";

// The most a row's figures and notes take, written straight into the
// output block.
std::size_t figures_bytes() {
    // An upper bound, since csv_row() writes through a bare pointer without checking each step.
    // Every figure is counted with a number and with a note "key:mark;", though few rows need
    // both. The mark is sized by lower_bound's name, so a mark with a longer name has to be sized
    // here instead.
    std::size_t bytes = 2 + 1;  // notes' quotes, newline
    for (const Figure& f : figures) {
        bytes += 1 + shortest_max;  // delimiter, number
        bytes +=
            f.key.size() + 1 + quorin_report::mark_name(Mark::lower_bound).size() + 1;  // notes
    }
    return bytes + not_measured.size() + 1 + 1;
}

// For a record read over several lines: which, and why.
std::string spanned_lines(const CsvRecord& record) {
    std::string note = "lines " + std::to_string(record.line) + "\u2013" +
                       std::to_string(record.last_line) + " were read as one record";
    if (record.quote_opened != 0) {
        note += ": the quote opened on line " + std::to_string(record.quote_opened);
        note += record.quote_closed != 0 ? " closes on line " + std::to_string(record.quote_closed)
                                         : " is never closed";
    }
    return note;
}

std::string spanned_note(const CsvRecord& record) {
    return record.last_line > record.line ? "; " + spanned_lines(record) : "";
}

// A unit written after a weight: "kg", "lb" or "lbs", in any case, with or
// without a space before it; the text without it.
std::optional<WeightUnit> written_unit(std::string_view& text) {
    // The caller's view is trimmed even when no unit is found.
    text = without_blanks(text);
    if (text.empty() || (text.back() >= '0' && text.back() <= '9') || text.back() == '.') {
        return std::nullopt;  // a plain number
    }
    const auto ends = [&text](std::string_view unit) {
        // A cell that is nothing but "kg" has no number before the unit, so it does not match and
        // stays as it is.
        if (text.size() <= unit.size()) {
            return false;
        }
        const std::string_view tail = text.substr(text.size() - unit.size());
        for (std::size_t i = 0; i < unit.size(); ++i) {
            const char c = tail[i];
            // Only the cell's letter is lowered, and only within ASCII, so the words in the table
            // below must be in lower case.
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != unit[i]) {
                return false;
            }
        }
        return true;
    };
    for (const auto& [unit, word] : {std::pair{WeightUnit::lb, std::string_view("lbs")},
                                     std::pair{WeightUnit::lb, std::string_view("lb")},
                                     std::pair{WeightUnit::kg, std::string_view("kg")}}) {
        if (ends(word)) {
            text = without_blanks(text.substr(0, text.size() - word.size()));
            return unit;
        }
    }
    return std::nullopt;
}

}  // namespace

// Checked before any cell is looked up. A record that passes has as many fields as the header has
// names, which is what lets read() and the writer index its fields by header column without a
// bounds check.
bool RowReader::record_problem(const CsvRecord& record, std::string& why) const {
    if (record.fault != nullptr) {
        why = (record.fault_field == CsvRecord::whole_record ? std::string("row")
               : record.fault_field < columns_.names.size()
                   ? columns_.display_name(record.fault_field)
                   : "column " + std::to_string(record.fault_field + 1)) +
              ": " + record.fault + spanned_note(record);
        return true;
    }
    if (record.fields.size() != columns_.names.size()) {
        const bool more = record.fields.size() > columns_.names.size();
        // With ',' as delimiter and three header columns, a row "70,5,180,30" splits into four
        // fields, so the message asks about a decimal comma. Too few fields, or another delimiter,
        // do not point to one and get no hint.
        why = "row: " + std::to_string(record.fields.size()) + " fields where the header has " +
              std::to_string(columns_.names.size()) +
              (more && columns_.delimiter == ',' ? " (a decimal comma in a number?)" : "") +
              spanned_note(record);
        return true;
    }
    return false;
}

RowReader::RowReader(const Columns& columns, const ReadOptions& options)
    : columns_(columns), options_(options) {
    rule_.naming = quorin_report::Naming::column;
    // A cell holds a comma only where it cannot be the delimiter.
    rule_.decimal_comma = true;
    rule_.impedance_optional = true;
    rule_.weight_in_pounds = columns.weight_unit == WeightUnit::lb;
    if (options.hydration_pct) {
        rule_.hydration_default = *options.hydration_pct;
    }
    // An input is named by where it comes from: its column, else the profile option, else the
    // birth date for an age. One with none of these keeps an empty label.
    for (std::size_t i = 0; i < field_count; ++i) {
        if (columns.of[i]) {
            labels_[i] = columns.display_name(*columns.of[i]);
        } else if (columns.given[i]) {
            labels_[i] = options.profile_names[i];
        } else if (static_cast<Field>(i) == Field::age && columns.birth_date) {
            labels_[i] = "age from " + options.birth_date_name;
        }
        rule_.labels[i] = labels_[i];
    }
}

// In a column of pounds "155 lb" becomes "155"; in one of kilograms the row is refused. On refusal
// the text is left unchanged, so the message can quote the cell with its unit. A cell without a
// unit passes as it is, in the column's unit.
bool RowReader::weight_text(std::string_view& text, std::string& why) const {
    std::string_view number = text;
    const std::optional<WeightUnit> unit = written_unit(number);
    if (!unit) {
        return true;
    }
    if (*unit != columns_.weight_unit) {
        why = labels_[at(Field::weight_kg)] + ": " + quoted(text) + " is in " +
              (*unit == WeightUnit::lb ? "pounds" : "kilograms") + ", but the column holds " +
              (columns_.weight_unit == WeightUnit::lb ? "pounds" : "kilograms") +
              " (one unit a column)";
        return false;
    }
    text = number;
    return true;
}

// Works in stages: the record's shape, the date, the cells, the age from the birth date, then the
// core's check. The row points at the record instead of copying it, so the record must stay
// unchanged while the row is in use. The report is set only for an accepted row, so kind has to be
// looked at first.
void RowReader::read(const CsvRecord& record, Row& row) {
    row.record = &record;
    row.kind = RowKind::refused;
    row.why.clear();
    row.warning.clear();
    row.has_date = false;
    if (record_problem(record, row.why)) {
        return;
    }
    std::string date_why;
    // Dates are read only when something needs them; otherwise has_date stays false even where the
    // file has a date column.
    if (columns_.date && (options_.read_dates || options_.dates_required || columns_.birth_date)) {
        row.has_date = read_date(record.fields[*columns_.date].text, row.date, date_why);
    }
    // Reasons of this reader's own, before the core's; the inputs they are
    // about are not given to the core, and its "missing" for them dropped.
    std::string reasons;
    // One bit for each field that already has a reason, so the core's "missing" for it can be left
    // out further down.
    unsigned decided = 0;
    const auto refuse = [&](Field f, const std::string& why) {
        reasons += (reasons.empty() ? "" : "; ") + why;
        decided |= 1u << at(f);
    };
    if ((options_.dates_required || columns_.birth_date) && columns_.date && !row.has_date) {
        // Booked under age because, with a birth date, an unreadable date leaves no age to give to
        // the core, which would then find it missing.
        refuse(Field::age, columns_.display_name(*columns_.date) + ": " + date_why);
    }
    bool had_comma = false;
    for (std::size_t i = 0; i < field_count; ++i) {
        const Field f = static_cast<Field>(i);
        // The request is reused from row to row. Without this reset, a weight refused below would
        // leave the previous row's weight in place.
        rule_.values[i] = {};
        if (columns_.of[i]) {
            // (A cell of blanks is absent, by the core's rule: the default
            // hydration, a weighing without impedance, a missing input.)
            std::string_view text = record.fields[*columns_.of[i]].text;
            std::string why;
            if (f == Field::weight_kg && !weight_text(text, why)) {
                // Skipping the rest leaves this value empty, so the core never sees a weight in
                // the wrong unit.
                refuse(f, why);
                continue;
            }
            // A comma in the sex cell is no decimal comma, so that column is not looked at.
            had_comma = had_comma || (f != Field::sex && text.find(',') != text.npos);
            rule_.values[i] = quorin_report::Value::of_text(text);
        } else if (columns_.given[i]) {
            rule_.values[i] = quorin_report::Value::of_text(*columns_.given[i]);
        }
    }
    // Adds at most one for a row: "72,5" and "180,5" in the same record count once.
    decimal_commas_ += had_comma ? 1 : 0;
    if (columns_.birth_date && row.has_date) {
        const int years = whole_years(*columns_.birth_date, row.date);
        // Zero is passed on as an age; only a date before the birth date is refused here.
        if (years < 0) {
            refuse(Field::age, columns_.display_name(*columns_.date) + ": " +
                                   quoted(without_blanks(record.fields[*columns_.date].text)) +
                                   " is before the birth date " + day_text(*columns_.birth_date));
        } else {
            rule_.values[at(Field::age)] = quorin_report::Value::of_number(years);
        }
    }
    // Run even when there are reasons already, so that one refusal tells the user everything that
    // is wrong with the row.
    const quorin_report::Outcome outcome = quorin_report::run(rule_);
    row.measurement = outcome.measurement;
    // Acceptance by the core is not enough: where dates are required and age has its own column, a
    // row with an unreadable date can pass the core and must still be refused.
    if (outcome.accepted && reasons.empty()) {
        row.kind = outcome.without_impedance ? RowKind::weighing : RowKind::reported;
        row.report = outcome.report;
        if (record.last_line > record.line) {
            row.warning = spanned_lines(record);
        }
        return;
    }
    row.why = reasons;
    for (const quorin_report::Refusal& refusal : outcome.refusals) {
        // For "155 lb" in a kilogram column the weight was left empty, so the core calls it
        // missing; dropping that leaves just the reason about the unit. Other refusals by the core
        // are kept.
        if (refusal.reason == quorin_report::Reason::missing &&
            ((decided >> at(refusal.field)) & 1u) != 0) {
            continue;
        }
        row.why += row.why.empty() ? "" : "; ";
        row.why += refusal.message;
    }
}

RowWriter::RowWriter(const Columns& columns, const WriteOptions& options, BlockWriter& out)
    : columns_(columns), options_(options), out_(out), left_out_(columns.names.size(), false) {
    which_.order = options.figures;
    which_.shown = options.shown;
    // An empty choice is filled in with every index here, so the loops over the order need no
    // special case.
    if (which_.order.empty()) {
        for (std::size_t i = 0; i < figure_count; ++i) {
            which_.order.push_back(i);
        }
    }
    if (!columns_.figure_named.empty()) {
        // In CSV the names would stand side by side in one header line. In JSON Lines
        // passed-through columns go inside "input", so this check does not apply.
        if (!options_.replace_figures && options_.format == OutputFormat::csv) {
            std::string names;
            for (std::size_t i = 0; i < columns_.figure_named.size(); ++i) {
                // Joins the names as "a", "a and b" or "a, b and c".
                names += i == 0 ? "" : i + 1 == columns_.figure_named.size() ? " and " : ", ";
                names += quoted(without_blanks(columns_.names[columns_.figure_named[i]]));
            }
            const char* const noun = columns_.figure_named.size() == 1 ? "column " : "columns ";
            throw FileError(noun + names +
                            " would be written twice, as read and as a fresh figure; "
                            "give --replace-figures to write fresh figures in their place");
        }
        if (options_.replace_figures) {
            for (const std::size_t column : columns_.figure_named) {
                left_out_[column] = true;
            }
        }
    }
    // Passed_ keeps the order of the columns. Its size equals that of columns_.passed only when
    // nothing was left out, and header() and csv_row() use that test to choose between copying the
    // text whole and rebuilding it.
    for (const std::size_t column : columns_.passed) {
        if (!left_out_[column]) {
            passed_.push_back(column);
        }
    }
    // What follows concerns names used as JSON keys. They are checked once here, so jsonl_row()
    // has only the cells left to check.
    if (options_.format != OutputFormat::jsonl) {
        return;
    }
    for (const std::size_t column : passed_) {
        const std::string& name = columns_.names[column];
        if (!is_utf8(name)) {
            throw FileError("column " + quoted(name) +
                            ": its name is not UTF-8, which JSON cannot hold");
        }
        bool clashes = name == "sex" || name == "sex_code";
        for (const quorin_report::FieldInfo& field : quorin_report::fields) {
            clashes = clashes ||
                      name == field.names[static_cast<std::size_t>(quorin_report::Naming::json)];
        }
        if (clashes) {
            throw FileError("column " + quoted(name) +
                            " would clash with the measurement's own \"" + name +
                            "\" in \"input\"; rename it");
        }
    }
}

// The order written here, input columns, figures in the chosen order, then notes, must match
// csv_row(), or values end up under the wrong names.
void RowWriter::header() {
    if (options_.format != OutputFormat::csv) {
        return;
    }
    if (passed_.size() == columns_.passed.size()) {
        out_.write(columns_.header_text);
    } else {
        bool first = true;
        for (std::size_t column = 0; column < columns_.names.size(); ++column) {
            if (!left_out_[column]) {
                if (!first) {
                    out_.put(options_.delimiter);
                }
                first = false;
                csv_field(columns_.names[column], columns_.name_quoted[column]);
            }
        }
    }
    out_.put(options_.delimiter);
    for (const std::size_t i : which_.order) {
        out_.write(figures[i].key);
        out_.put(options_.delimiter);
    }
    out_.write("notes\n");
    out_.end_line(Line::header);
}

// Meant for accepted rows: kind is not checked for a refusal here, and the report of a refused row
// was not set by its reading.
bool RowWriter::row(const Row& row, std::string& why) {
    if (options_.format == OutputFormat::csv) {
        csv_row(row);
    } else if (!jsonl_row(row, why)) {
        // The failing check comes before any room is reserved, so nothing of the row is left in
        // the output.
        return false;
    }
    out_.end_line(Line::row, row.record->last_line);
    return true;
}

void RowWriter::csv_input(const CsvRecord& record) {
    bool first = true;
    for (std::size_t column = 0; column < record.fields.size(); ++column) {
        // left_out_ has one entry per header column; the field count checked by the reader keeps
        // this index in range.
        if (left_out_[column]) {
            continue;
        }
        if (!first) {
            out_.put(options_.delimiter);
        }
        first = false;
        csv_field(record.fields[column].text, record.fields[column].quoted);
    }
}

void RowWriter::csv_field(std::string_view text, bool quoted) {
    if (!quoted) {
        out_.write(text);
        return;
    }
    // As it was read: in quotes, a quote inside doubled.
    out_.put('"');
    // Each pass writes up to and including a quote, then a second one: the field 5" x goes out as
    // "5"" x".
    for (std::size_t quote = text.find('"'); quote != text.npos; quote = text.find('"')) {
        out_.write(text.substr(0, quote + 1));
        out_.put('"');
        text.remove_prefix(quote + 1);
    }
    out_.write(text);
    out_.put('"');
}

void RowWriter::csv_row(const Row& row) {
    const CsvRecord& record = *row.record;
    const Report& report = row.report;
    const bool weighing = row.kind == RowKind::weighing;
    // The input columns exactly as they were read, quotes and all.
    if (passed_.size() == columns_.passed.size()) {
        out_.write(record.text);
    } else {
        csv_input(record);
    }
    out_.put(options_.delimiter);
    // Worked out once, on the first row, and the same for every writer, as it counts all figures
    // and not just the chosen ones.
    static const std::size_t most = figures_bytes();
    // From here to the commit the line is written through p, so nothing else may write to the
    // output in between.
    char* p = out_.reserve(most);
    for (const std::size_t i : which_.order) {
        // The cell stays empty, but its delimiter is still written, which keeps the later figures
        // in their columns.
        if (weighing && std::isnan(report.values[i])) {
            // not made: it needs the impedance
        } else if (options_.shown && !figures[i].integer) {
            shown_.clear();
            quorin_report::append_fixed(shown_, report.values[i], figures[i].decimals);
            // A fixed-decimal value can be longer than the room counted for one number. What is
            // written so far is committed, and the new room holds this value on top of the full
            // bound for the rest of the line.
            if (shown_.size() > shortest_max) {
                out_.commit(p);  // a value shown whole beyond the usual room
                p = out_.reserve(most + shown_.size());
            }
            p = std::copy(shown_.begin(), shown_.end(), p);
            if (options_.decimal_comma) {
                // Only the characters just written are changed. Figures are not quoted, so decimal
                // commas need a delimiter other than ','.
                std::replace(p - shown_.size(), p, '.', ',');
            }
        } else if (figures[i].integer) {
            // The cast drops any fraction, and there is no decimal point to replace.
            p = std::to_chars(p, p + shortest_max, static_cast<int>(report.values[i])).ptr;
        } else {
            char* const start = p;
            p = write_shortest(p, p + shortest_max, report.values[i]);
            if (options_.decimal_comma) {
                std::replace(start, p, '.', ',');
            }
        }
        *p++ = options_.delimiter;
    }
    // "key:mark;key:mark", in quotes when ';' is also the delimiter.
    const bool quote = options_.delimiter == ';';
    // Becomes true with the first note. It decides whether a ';' is due before the next one and
    // whether a quote was opened, so a row without notes ends in an empty, unquoted cell.
    bool any = false;
    if (weighing) {
        if (quote) {
            *p++ = '"';
        }
        p = std::copy(not_measured.begin(), not_measured.end(), p);
        any = true;
    }
    // Notes follow the order of the figures, and a figure that was not chosen leaves no note.
    for (const std::size_t i : which_.order) {
        if (report.marks[i] == Mark::none) {
            continue;
        }
        if (!any && quote) {
            *p++ = '"';
        }
        if (any) {
            *p++ = ';';
        }
        any = true;
        p = std::copy(figures[i].key.begin(), figures[i].key.end(), p);
        *p++ = ':';
        const std::string_view mark = quorin_report::mark_name(report.marks[i]);
        p = std::copy(mark.begin(), mark.end(), p);
    }
    if (any && quote) {
        *p++ = '"';
    }
    *p++ = '\n';
    out_.commit(p);
}

bool RowWriter::jsonl_row(const Row& row, std::string& why) {
    const CsvRecord& record = *row.record;
    // The passed-through columns join "input", after the measurement.
    more_.clear();
    // All cells are checked and gathered first, because the room to reserve depends on them.
    for (const std::size_t column : passed_) {
        const std::string_view text = record.fields[column].text;
        if (!is_utf8(text)) {
            why = columns_.display_name(column) + ": not UTF-8 text, which JSON cannot hold";
            return false;
        }
        more_.push_back({columns_.names[column], text});
    }
    // The size reserved and the writing must be given the same columns and figure choice, or the
    // line could outgrow its room.
    char* const at = out_.reserve(quorin_report::json_most(more_, which_.shown));
    out_.commit(quorin_report::write_json(at, row.measurement, row.report,
                                          quorin_report::JsonLayout::one_line, more_, which_));
    return true;
}

}  // namespace quorin_history

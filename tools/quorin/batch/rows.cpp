/*
 * Takes one parsed CSV record to one line of output. record_problem has to come first: it turns
 * away records with a fault or the wrong field count, and the code after it indexes fields by
 * column without checking again. RowReader then fills the request it keeps between rows, runs the
 * report core and holds the outcome, whose report RowWriter writes as CSV or JSON. RowWriter
 * settles in its constructor which input columns are written, so the header and the rows share one
 * choice.
 */
#include "batch/rows.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "arguments.hpp"
#include "format.hpp"

namespace quorin_tool {

namespace {

// Whether text is well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing above U+10FFFF.
bool is_utf8(std::string_view text) {
    // The lead byte gives the number of bytes still to come and the range of the second one; later
    // bytes need only be 80 to BF. The narrowed ranges do the strict part: E0 80 falls below A0
    // (overlong), ED A0 lies above 9F (a surrogate) and F4 90 lies above 8F (past U+10FFFF).
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;  // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test stands first, so a sequence cut off by the end of the text is refused
        // before *p is read.
        if (end - p < more || *p < low || *p > high) {
            return false;
        }
        for (++p, --more; more > 0; --more, ++p) {
            if (*p < 0x80 || *p > 0xBF) {
                return false;
            }
        }
    }
    return true;
}

// The most a row's figures and notes take, written straight into the
// output block.
std::size_t figures_bytes() {
    // Must cover everything csv_row writes between reserve and commit, since it stores through a
    // bare pointer; a new item there needs its bytes added here. Each figure is counted as if it
    // were marked.
    std::size_t bytes = 2 + 1;  // notes' quotes, newline
    for (const Figure& f : figures) {
        bytes += 1 + shortest_max;                                            // delimiter, number
        bytes += f.key.size() + 1 + mark_name(Mark::lower_bound).size() + 1;  // notes
    }
    return bytes + 1;
}

// For a rejected record read over several lines: which, and why.
std::string spanned_lines(const CsvRecord& record) {
    if (record.last_line <= record.line) {
        return "";
    }
    std::string note = "; lines " + std::to_string(record.line) + "\u2013" +
                       std::to_string(record.last_line) + " were read as one record";
    if (record.quote_opened != 0) {
        note += ": the quote opened on line " + std::to_string(record.quote_opened);
        note += record.quote_closed != 0 ? " closes on line " + std::to_string(record.quote_closed)
                                         : " is never closed";
    }
    return note;
}

}  // namespace

bool record_problem(const CsvRecord& record, const Columns& columns, char delimiter,
                    std::string& why) {
    if (record.fault != nullptr) {
        // The place is the whole row, the header's name for the column, or a number when the field
        // lies beyond the header. fault_field counts from 0, so 7 under a header of five columns
        // reads "column 8".
        why = (record.fault_field == CsvRecord::whole_record ? std::string("row")
               : record.fault_field < columns.names.size()
                   ? columns.display_name(record.fault_field)
                   : "column " + std::to_string(record.fault_field + 1)) +
              ": " + record.fault + spanned_lines(record);
        return true;
    }
    // Once this passes, each column index of the header is valid in record.fields, which
    // RowReader::read, csv_input and jsonl_row rely on.
    if (record.fields.size() != columns.names.size()) {
        // With a comma as delimiter, a number such as 72,5 splits into two fields, so the hint is
        // given for too many fields and not for too few.
        const bool more = record.fields.size() > columns.names.size();
        why = "row: " + std::to_string(record.fields.size()) + " fields where the header has " +
              std::to_string(columns.names.size()) +
              (more && delimiter == ',' ? " (a decimal comma in a number?)" : "") +
              spanned_lines(record);
        return true;
    }
    return false;
}

RowReader::RowReader(const Columns& columns, const BatchRequest& request) : columns_(columns) {
    rule_.naming = quorin_report::Naming::column;
    rule_.decimal_comma = request.decimal_comma;
    rule_.comma_hint = request.delimiter == ';';
    if (request.hydration_pct) {
        rule_.hydration_default = *request.hydration_pct;
    }
    for (std::size_t i = 0; i < input_count; ++i) {
        // Hydration is the one input whose column may be absent; it then gets no label here and no
        // value in read().
        if (static_cast<Input>(i) != Input::hydration || columns.has_hydration) {
            labels_[i] = columns.label(static_cast<Input>(i));
            rule_.labels[i] = labels_[i];
        }
    }
}

// m is set even when the answer is false, so use it, and report(), only after true. The outcome is
// replaced by the next call.
bool RowReader::read(const CsvRecord& record, Measurement& m, std::string& why) {
    // The report core reads the cells as quorin report reads its options:
    // the same texts accepted, the same ranges and checks, the same
    // messages, with the column named as the header names it.
    for (std::size_t i = 0; i < input_count; ++i) {
        // rule_ outlives the row, so each value is cleared first; otherwise an empty hydration
        // cell would keep the value of the row before.
        rule_.values[i] = {};
        if (static_cast<Input>(i) != Input::hydration || columns_.has_hydration) {
            const std::string_view text = without_blanks(record.fields[columns_.of[i]].text);
            // A blank hydration cell stays unset, just like a missing column, while any other
            // blank cell goes to the core as empty text.
            if (static_cast<Input>(i) != Input::hydration || !text.empty()) {
                rule_.values[i] = quorin_report::Value::of_text(text);
            }
        }
    }
    outcome_ = quorin_report::run(rule_);
    m = outcome_.measurement;
    if (outcome_.accepted) {
        return true;
    }
    why.clear();
    for (const quorin_report::Refusal& refusal : outcome_.refusals) {
        why += (why.empty() ? "" : "; ") + refusal.message;
    }
    return false;
}

RowWriter::RowWriter(const Columns& columns, const BatchRequest& request, BlockWriter& out)
    : columns_(columns),
      format_(request.format),
      delimiter_(request.delimiter),
      decimal_comma_(request.decimal_comma),
      out_(out),
      left_out_(columns.names.size(), false) {
    if (!columns_.figure_named.empty()) {
        if (!request.replace_figures && format_ == BatchFormat::csv) {
            std::string names;
            for (std::size_t i = 0; i < columns_.figure_named.size(); ++i) {
                // Three names come out as "a, b and c".
                names += i == 0 ? "" : i + 1 == columns_.figure_named.size() ? " and " : ", ";
                names += quoted(without_blanks(columns_.names[columns_.figure_named[i]]));
            }
            const char* const noun = columns_.figure_named.size() == 1 ? "column " : "columns ";
            throw UsageError(noun + names +
                             " would be written twice, as read and as a fresh figure; "
                             "give --replace-figures to write fresh figures in their place");
        }
        if (request.replace_figures) {
            for (const std::size_t column : columns_.figure_named) {
                left_out_[column] = true;
            }
        }
    }
    // passed_ is a filtered copy of columns_.passed, so equal sizes in header() and csv_row() mean
    // that none of those columns was left out and the text can go out whole.
    for (const std::size_t column : columns_.passed) {
        if (!left_out_[column]) {
            passed_.push_back(column);
        }
    }
    if (format_ != BatchFormat::jsonl) {
        return;
    }
    // Names are the same for the whole file and are checked once here, before a row is written;
    // the field texts differ by row and are checked in jsonl_row.
    for (const std::size_t column : passed_) {
        const std::string& name = columns_.names[column];
        if (!is_utf8(name)) {
            throw UsageError("column " + quoted(name) +
                             ": its name is not UTF-8, which JSON cannot hold");
        }
        bool clashes = name == "sex" || name == "sex_code";
        for (const quorin_report::FieldInfo& field : quorin_report::fields) {
            clashes = clashes ||
                      name == field.names[static_cast<std::size_t>(quorin_report::Naming::json)];
        }
        if (clashes) {
            throw UsageError("column " + quoted(name) +
                             " would clash with the measurement's own \"" + name +
                             "\" in \"input\"; rename it");
        }
    }
}

void RowWriter::header() {
    if (format_ != BatchFormat::csv) {
        return;
    }
    if (passed_.size() == columns_.passed.size()) {
        out_.write(columns_.header_text);
    } else {
        // This flag, not the index, decides on a delimiter, because column 0 may itself be left
        // out.
        bool first = true;
        for (std::size_t column = 0; column < columns_.names.size(); ++column) {
            if (!left_out_[column]) {
                if (!first) {
                    out_.put(delimiter_);
                }
                first = false;
                csv_field(columns_.names[column], columns_.name_quoted[column]);
            }
        }
    }
    out_.put(delimiter_);
    for (const Figure& f : figures) {
        out_.write(f.key);
        out_.put(delimiter_);
    }
    out_.write("notes\n");
    out_.end_line(Line::header);
}

// The line is ended only after the row is written. jsonl_row refuses before it writes to out_, so
// a refused row leaves no partial line behind.
bool RowWriter::row(const CsvRecord& record, const Measurement& m, const Report& report,
                    std::string& why) {
    if (format_ == BatchFormat::csv) {
        csv_row(record, report);
    } else if (!jsonl_row(record, m, report, why)) {
        return false;
    }
    out_.end_line(Line::row);
    return true;
}

void RowWriter::csv_input(const CsvRecord& record) {
    bool first = true;
    for (std::size_t column = 0; column < record.fields.size(); ++column) {
        if (left_out_[column]) {
            continue;
        }
        if (!first) {
            out_.put(delimiter_);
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
    // The text a"b goes out as a" then " then b, which makes a""b inside the outer quotes. Each
    // pass cuts off the part just written and searches the rest.
    for (std::size_t quote = text.find('"'); quote != text.npos; quote = text.find('"')) {
        out_.write(text.substr(0, quote + 1));
        out_.put('"');
        text.remove_prefix(quote + 1);
    }
    out_.write(text);
    out_.put('"');
}

void RowWriter::csv_row(const CsvRecord& record, const Report& report) {
    // The input columns exactly as they were read, quotes and all.
    if (passed_.size() == columns_.passed.size()) {
        out_.write(record.text);
    } else {
        csv_input(record);
    }
    out_.put(delimiter_);
    static const std::size_t most = figures_bytes();
    // From here to commit(p) the bytes go straight into the block, and out_ does not know of them
    // yet; a write or put on it in between would land on the same bytes.
    char* p = out_.reserve(most);
    for (std::size_t i = 0; i < figure_count; ++i) {
        if (figures[i].integer) {
            p = std::to_chars(p, p + shortest_max, static_cast<int>(report.values[i])).ptr;
        } else {
            char* const start = p;
            p = write_shortest(p, p + shortest_max, report.values[i]);
            // start marks this number alone, so the swap cannot touch what was written before it:
            // 72.5 becomes 72,5.
            if (decimal_comma_) {
                std::replace(start, p, '.', ',');
            }
        }
        *p++ = delimiter_;
    }
    // "key:mark;key:mark", in quotes when ';' is also the delimiter.
    const bool quote = delimiter_ == ';';
    // The opening quote waits for the first mark, so a row without marks ends in an empty notes
    // field, not a quoted one. The flag also tells whether a ';' goes before the next note and
    // whether a closing quote is due.
    bool any = false;
    for (std::size_t i = 0; i < figure_count; ++i) {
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
        const std::string_view mark = mark_name(report.marks[i]);
        p = std::copy(mark.begin(), mark.end(), p);
    }
    if (any && quote) {
        *p++ = '"';
    }
    *p++ = '\n';
    out_.commit(p);
}

bool RowWriter::jsonl_row(const CsvRecord& record, const Measurement& m, const Report& report,
                          std::string& why) {
    // The passed-through columns join "input", after the measurement.
    more_.clear();
    for (const std::size_t column : passed_) {
        const std::string_view text = record.fields[column].text;
        if (!is_utf8(text)) {
            why = columns_.display_name(column) + ": not UTF-8 text, which JSON cannot hold";
            return false;
        }
        more_.push_back({columns_.names[column], text});
    }
    line_.clear();
    append_json(line_, m, report, JsonLayout::one_line, more_);
    out_.write(line_);
    return true;
}

}  // namespace quorin_tool

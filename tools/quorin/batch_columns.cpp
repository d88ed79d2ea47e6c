/*
 * Turns the header record of a measurement file into a Columns. read_header handles a fault in the
 * record and then calls map_columns, which trims and lowercases each name, looks it up as a report
 * field and files its position either as an input or as a passed-through column. A refusal is
 * thrown from map_columns without a location, and read_header throws it again with file name and
 * line in front.
 */
#include "batch_columns.hpp"

#include <string_view>

#include "arguments.hpp"
#include "fields.hpp"

namespace quorin_tool {

namespace {

// A header name as it is matched: without surrounding blanks, in lower
// case.
std::string normalized(std::string_view name) {
    std::string out(without_blanks(name));
    for (char& c : out) {
        // Folds ASCII letters alone, whatever the locale, so bytes of UTF-8 names stay as they
        // are: " Height_CM " becomes "height_cm".
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

namespace {

const std::string& names_of(const Columns& columns, std::size_t input) {
    return columns.names[columns.of[input]];
}

}  // namespace

// The result is a view into the caller's characters, so it lives no longer than they do. Text made
// of blanks alone gives an empty view.
std::string_view without_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Columns::display_name(std::size_t column) const {
    const std::string_view name = without_blanks(names[column]);
    for (const char c : name) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
        // and count as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return quoted(name);
        }
    }
    return std::string(name);
}

Columns map_columns(const CsvRecord& header) {
    Columns columns;
    // The record's text and fields are views into the reader's buffers, which the next record
    // overwrites, so header and names are copied.
    columns.header_text = std::string(header.text);
    std::vector<std::string> keys;
    bool found[input_count] = {};
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = header.fields[i].text;
        std::string key = normalized(name);
        // Passed-through columns are compared too, and so are empty names: the header "sex,,age,"
        // has two empty ones and is refused, naming columns 2 and 4.
        for (std::size_t j = 0; j < keys.size(); ++j) {
            if (keys[j] == key) {
                throw UsageError("column " + quoted(name) + " appears twice (columns " +
                                 std::to_string(j + 1) + " and " + std::to_string(i + 1) + ")");
            }
        }
        // A column is named as batch names an input or by its JSON key.
        quorin_report::Field field{};
        if (quorin_report::field_of_column(key, field)) {
            // Field's number is used directly as the index into found and of, so Input must keep
            // the same order as Field.
            const auto input = static_cast<std::size_t>(field);
            // The duplicate check above compares spellings; this one catches two different
            // spellings of one input.
            if (found[input]) {
                throw UsageError("columns " + quoted(names_of(columns, input)) + " and " +
                                 quoted(name) + " are the same input (columns " +
                                 std::to_string(columns.of[input] + 1) + " and " +
                                 std::to_string(i + 1) + ")");
            }
            found[input] = true;
            columns.of[input] = i;
        } else {
            columns.passed.push_back(i);
        }
        // names and keys grow together, one entry per header field, so names[i] is the name of
        // column i. This must follow the checks above, whose messages look up earlier columns.
        columns.names.emplace_back(name);
        keys.push_back(std::move(key));
    }
    for (std::size_t input = 0; input < input_count; ++input) {
        // The first missing input in Input's order is the one reported, wherever the others stand
        // in the header.
        if (!found[input] && static_cast<Input>(input) != Input::hydration) {
            throw UsageError(std::string("no column '") +
                             std::string(quorin_report::name_of(static_cast<quorin_report::Field>(input),
                                                                quorin_report::Naming::column)) +
                             "' in the header (it needs sex, age, height_cm, weight_kg and "
                             "impedance; hydration is optional)");
        }
    }
    // Without a hydration column of[hydration] keeps its initial 0, which is also a real column
    // index, so has_hydration has to be tested before that entry is used.
    columns.has_hydration = found[static_cast<std::size_t>(Input::hydration)];
    return columns;
}

Columns read_header(const CsvRecord& record, const std::string& name) {
    // Checked before mapping, because the fields of a faulty record may be cut in the wrong
    // places. fault_field counts from 0, the message from 1.
    if (record.fault != nullptr) {
        throw UsageError(name + ":" + std::to_string(record.line) + ": header: " +
                         "column " + std::to_string(record.fault_field + 1) + ": " +
                         record.fault);
    }
    try {
        return map_columns(record);
    } catch (const UsageError& error) {
        // One column holding the others: another delimiter.
        std::string hint;
        // A header read with the wrong delimiter arrives as one field: "sex;age;height_cm" split
        // at commas has no known name in it. A semicolon is looked for first, then a tab.
        if (record.fields.size() == 1) {
            if (record.text.find(';') != std::string_view::npos) {
                hint = "; is it delimited by ';'? give --delimiter ';'";
            } else if (record.text.find('\t') != std::string_view::npos) {
                hint = "; is it delimited by tabs? give --delimiter tab";
            }
        }
        throw UsageError(name + ":" + std::to_string(record.line) + ": " + error.what() + hint);
    }
}

}  // namespace quorin_tool

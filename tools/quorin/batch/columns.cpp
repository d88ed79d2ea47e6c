/*
 * Turns the header record of a measurement file into a Columns value that later code uses by
 * column index. read_header is the outer step: it refuses a header the CSV reader marked with a
 * fault, calls map_columns, and puts the file, the line and a delimiter hint around what that
 * refuses. map_columns walks the fields once, gives each to an input or to the passed columns,
 * then checks that the needed inputs were found. Names are compared in normalized form but kept as
 * written, in copies that do not depend on the record's buffers.
 */
#include "batch/columns.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "arguments.hpp"
#include "fields.hpp"
#include "format.hpp"
#include "report.hpp"  // the report core

namespace quorin_tool {

namespace {

// A header of one column holding another delimiter: the hint to give.
std::string delimiter_hint(const CsvRecord& header, char delimiter) {
    // Two or more fields mean the delimiter did split the line, so another one is not the likely
    // cause.
    if (header.fields.size() != 1) {
        return "";
    }
    struct Other {
        char c;
        const char* hint;
    };
    constexpr Other others[] = {
        {';', "; is it delimited by ';'? give --delimiter ';'"},
        {'\t', "; is it delimited by tabs? give --delimiter tab"},
        {',', "; is it delimited by ','? give --delimiter ','"},
    };
    for (const Other& other : others) {
        // With ',' in force, sex;age;impedance is a single field and its ';' picks the first hint.
        // The delimiter in force is skipped, as it can still stand inside a quoted name.
        if (other.c != delimiter && header.text.find(other.c) != std::string_view::npos) {
            return other.hint;
        }
    }
    return "";
}

}  // namespace

std::string normalized(std::string_view name) {
    std::string out(without_blanks(name));
    for (char& c : out) {
        // Only ASCII letters change, whatever the locale; other bytes stay as they are. "
        // Weight_KG " comes out as "weight_kg".
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Narrows the view and copies nothing, so the result is valid only as long as the caller's text.
// Text of blanks alone comes out empty.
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
    return has_hidden_characters(name) ? quoted(name) : std::string(name);
}

Columns map_columns(const CsvRecord& header) {
    Columns columns;
    columns.header_text = std::string(header.text);
    // Each name once, found by hash: a header of a million columns is
    // checked in a moment.
    std::unordered_map<std::string, std::size_t> seen;
    seen.reserve(header.fields.size());
    std::unordered_set<std::string_view> added = {"notes"};
    for (const Figure& f : figures) {
        added.insert(f.key);
    }
    bool found[input_count] = {};
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = header.fields[i].text;
        std::string key = normalized(name);
        // A column is named as batch names an input or by its JSON key.
        quorin_report::Field field{};
        if (quorin_report::field_of_column(key, field)) {
            // Field and Input are converted into each other by number, here and in the check for
            // missing inputs, so both must list the inputs in the same order.
            const auto input = static_cast<std::size_t>(field);
            // (The same name twice is refused below, as any column's.)
            if (found[input] && normalized(columns.names[columns.of[input]]) != key) {
                throw UsageError("columns " + quoted(columns.names[columns.of[input]]) + " and " +
                                 quoted(name) + " are the same input (columns " +
                                 std::to_string(columns.of[input] + 1) + " and " +
                                 std::to_string(i + 1) + ")");
            }
            found[input] = true;
            columns.of[input] = i;
        } else {
            if (added.count(key) != 0) {
                columns.figure_named.push_back(i);
            }
            columns.passed.push_back(i);
        }
        // The key is moved into the map, so it must not be read after this; the message below uses
        // the name as written.
        const auto [at, fresh] = seen.emplace(std::move(key), i);
        if (!fresh) {
            throw UsageError("column " + quoted(name) + " appears twice (columns " +
                             std::to_string(at->second + 1) + " and " + std::to_string(i + 1) +
                             ")");
        }
        columns.names.emplace_back(name);
        columns.name_quoted.push_back(header.fields[i].quoted);
    }
    // The first missing input in the order of the enum is the one reported.
    for (std::size_t input = 0; input < input_count; ++input) {
        if (!found[input] && static_cast<Input>(input) != Input::hydration) {
            throw UsageError(
                std::string("no column '") +
                std::string(quorin_report::name_of(static_cast<quorin_report::Field>(input),
                                                   quorin_report::Naming::column)) +
                "' in the header (it needs sex, age, height_cm, weight_kg and "
                "impedance; hydration is optional)");
        }
    }
    columns.has_hydration = found[static_cast<std::size_t>(Input::hydration)];
    return columns;
}

Columns read_header(const CsvRecord& header, const std::string& name, char delimiter) {
    const std::string at = name + ":" + std::to_string(header.line) + ": ";
    if (header.fault != nullptr) {
        // A fault of the whole record has no column to name; otherwise the index is shown counted
        // from 1, so fault_field 2 reads "column 3".
        throw UsageError(at + "header: " +
                         (header.fault_field == CsvRecord::whole_record
                              ? std::string()
                              : "column " + std::to_string(header.fault_field + 1) + ": ") +
                         header.fault);
    }
    try {
        return map_columns(header);
    } catch (const UsageError& error) {
        throw UsageError(at + error.what() + delimiter_hint(header, delimiter));
    }
}

}  // namespace quorin_tool

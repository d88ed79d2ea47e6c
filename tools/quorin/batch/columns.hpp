// Which column of a measurement file holds what: the measurement columns
// found by name in the header (case and surrounding spaces ignored, in any
// order), every other column passed through in its place.
#ifndef QUORIN_TOOL_BATCH_COLUMNS_HPP
#define QUORIN_TOOL_BATCH_COLUMNS_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.hpp"

namespace quorin_tool {

// The measurement columns; hydration is the one that may be left out.
enum class Input : std::size_t { sex, age, height_cm, weight_kg, impedance, hydration };
constexpr std::size_t input_count = 6;

struct Columns {
    std::vector<std::string> names;    // every header field as written
    std::vector<bool> name_quoted;     // each in quotes in the header
    std::string header_text;           // the header line as read
    std::size_t of[input_count] = {};  // the column of each input
    bool has_hydration = false;
    std::vector<std::size_t> passed;  // the other columns, in order
    // The passed columns named like a column the output adds (a figure or
    // notes: a file batch wrote before), in order.
    std::vector<std::size_t> figure_named;

    // A column's name for messages: without surrounding blanks, control
    // characters escaped.
    std::string display_name(std::size_t column) const;
    std::string label(Input input) const {
        return display_name(of[static_cast<std::size_t>(input)]);
    }
};

// Text without surrounding spaces and tabs.
std::string_view without_blanks(std::string_view text);

// A header name as it is matched: without surrounding blanks, in lower
// case.
std::string normalized(std::string_view name);

// The columns of a header, in time linear in its width; a missing
// measurement column or two columns of the same name is a UsageError.
Columns map_columns(const CsvRecord& header);

// The same for the header record of the input 'name' read with
// 'delimiter': a CSV fault is a UsageError too, and every message starts
// with NAME:LINE and ends with a hint when the header looks delimited by
// another character.
Columns read_header(const CsvRecord& header, const std::string& name, char delimiter);

}  // namespace quorin_tool

#endif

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

// The measurement columns, in the report core's Field order; hydration is
// the one that may be left out.
enum class Input : std::size_t { sex, age, height_cm, weight_kg, impedance, hydration };
constexpr std::size_t input_count = 6;

struct Columns {
    std::vector<std::string> names;  // every header field as written
    std::string header_text;         // the header line as read
    std::size_t of[input_count] = {};  // the column of each input
    bool has_hydration = false;
    std::vector<std::size_t> passed;  // the other columns, in order

    // A column's name for messages: without surrounding blanks, control
    // characters escaped.
    std::string display_name(std::size_t column) const;
    std::string label(Input input) const {
        return display_name(of[static_cast<std::size_t>(input)]);
    }
};

// Text without surrounding spaces and tabs.
std::string_view without_blanks(std::string_view text);

// The columns of a header; a missing measurement column or two columns of
// the same name is a UsageError.
Columns map_columns(const CsvRecord& header);

// The columns of the header record of the input called name: a record
// fault or map_columns's refusal as a UsageError "NAME:LINE: why", with a
// hint where another delimiter would split the one column.
Columns read_header(const CsvRecord& header, const std::string& name);

}  // namespace quorin_tool

#endif

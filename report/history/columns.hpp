// Which column of a history holds what: the measurement columns found by
// name in the header (case and surrounding spaces ignored, in any order),
// the date, every other column passed through in its place; and the
// profile's inputs where the file has no column for them.
#ifndef QUORIN_HISTORY_COLUMNS_HPP
#define QUORIN_HISTORY_COLUMNS_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv_reader.hpp"
#include "dates.hpp"
#include "fields.hpp"  // the report core
#include "numbers.hpp"
#include "options.hpp"

namespace quorin_history {

using quorin_report::Field;
using quorin_report::field_count;

struct Columns {
    std::vector<std::string> names;  // every header field as written
    std::vector<bool> name_quoted;   // each in quotes in the header
    std::string header_text;         // the header line as read
    char delimiter = ',';            // the file's
    // The column of each input; none where the profile gives it (or for
    // a hydration left out).
    std::optional<std::size_t> of[field_count];
    WeightUnit weight_unit = WeightUnit::kg;  // of the weight column
    std::optional<std::size_t> date;          // date, datetime or timestamp
    std::vector<std::size_t> passed;          // the other columns, in order
    // The passed columns named like a column the output adds (a figure or
    // notes: a file batch wrote before), in order.
    std::vector<std::size_t> figure_named;

    // The profile, read: each given input's text, and the birth date.
    std::optional<std::string> given[field_count];
    std::optional<Date> birth_date;

    // A column's name for messages: without surrounding blanks, control
    // characters escaped.
    std::string display_name(std::size_t column) const;
};

// Text without the blanks around it, by the report core's one rule.
using quorin_report::without_blanks;

// The column of a weight in pounds (weight_kg's is the field table's).
inline constexpr std::string_view pound_column = "weight_lb";

// The columns a history needs, "sex, age, height_cm, weight_kg or
// weight_lb, and impedance", and those it may have ("hydration"), by the
// field table.
std::string required_columns();
std::string optional_columns();

// A header name as it is matched: without surrounding blanks, in lower
// case.
std::string normalized(std::string_view name);

// The columns of a header and the profile beside them, in time linear in
// the header's width. A FileError for a missing input (neither a column
// nor the profile gives it), two columns for one input, a column and the
// profile for one input, or a profile value that cannot be read.
Columns map_columns(const CsvRecord& header, const ReadOptions& options);

}  // namespace quorin_history

#endif

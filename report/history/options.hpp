// What a caller tells the history reader: how the file is written where it
// should not be found from the file itself, and what the file lacks (the
// profile of the one person whose history it is).
#ifndef QUORIN_HISTORY_OPTIONS_HPP
#define QUORIN_HISTORY_OPTIONS_HPP

#include <optional>
#include <stdexcept>
#include <string>

#include "fields.hpp"  // the report core

namespace quorin_history {

// A file that cannot be read as a history at all (its header, its
// encoding, a profile that contradicts its columns): nothing is reported.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class WeightUnit { kg, lb };

// The inputs given once for every row, as texts read by the report core's
// rules; each only where the file has no column for it.
struct Profile {
    std::optional<std::string> sex;
    std::optional<std::string> age;
    std::optional<std::string> height_cm;
    // YYYY-MM-DD: each row's age is the whole years from it to the row's
    // date (the file then needs a date column).
    std::optional<std::string> birth_date;
};

struct ReadOptions {
    char delimiter = 0;  // ',', ';' or '\t'; 0: found from the header line
    // Columns named like a figure or notes (a file batch wrote) are left
    // out and the figures made afresh.
    bool replace_figures = false;
    std::optional<double> hydration_pct;    // for rows without their own
    std::optional<WeightUnit> weight_unit;  // of a column named "weight"
    Profile profile;
    // How messages name the profile's inputs ("--sex", "sex=", ...): the
    // host's words, in field order.
    std::string profile_names[quorin_report::field_count] = {"--sex", "--age", "--height"};
    std::string birth_date_name = "--birth-date";
    // Every row needs a readable date (a host that places rows in time),
    // and the header a date column; otherwise only rows whose age comes
    // from the birth date do.
    bool dates_required = false;
    // Each row's date read into Row::date (a host that shows it); a host
    // that passes the date through leaves this off, and dates are then read
    // only where a row's age comes from the birth date.
    bool read_dates = true;
    // A profile value where the file has a column for the input is left
    // unused, the column read (a page's form, filled in whatever the file
    // holds); otherwise the two are refused together.
    bool profile_fills_in = false;
};

}  // namespace quorin_history

#endif

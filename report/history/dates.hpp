// The dates of a history: ISO 8601 as scales, apps and spreadsheets write
// it, and nothing else guessed. YYYY-MM-DD, then optionally a time after
// "T" or a space: HH:MM, seconds and a fraction optional, and then
// optionally a zone: Z, +HH:MM, +HHMM or +HH (or -). Surrounding spaces
// and tabs are ignored.
#ifndef QUORIN_HISTORY_DATES_HPP
#define QUORIN_HISTORY_DATES_HPP

#include <cstdint>
#include <string>
#include <string_view>

namespace quorin_history {

struct Date {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to the month's last
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;  // the fraction, cut to milliseconds
    bool has_time = false;
    bool has_zone = false;  // the time is UTC + offset_minutes; else local
    int offset_minutes = 0;
};

// The date a text names, or false with why in 'why' (it is not written so,
// or names no real day or time: 2026-02-30, 24:00).
bool read_date(std::string_view text, Date& date, std::string& why);

// Milliseconds since 1970-01-01T00:00Z of the date's wall clock read in
// its zone (a date without one read as UTC: the caller places it).
std::int64_t unix_milliseconds(const Date& date);

// A person's age on a day, in whole years from the birth date, by the
// calendar dates as written (the zones play no part). Born on 29 February,
// a person is a year older on 1 March in a common year.
int whole_years(const Date& birth, const Date& on);

// "YYYY-MM-DD", for messages.
std::string day_text(const Date& date);

}  // namespace quorin_history

#endif

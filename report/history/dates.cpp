/*
 * Reads a written date into a Date and does calendar arithmetic on it. read_date() walks the
 * trimmed text from left to right with a Scanner, leaves what follows the day to read_time(), and
 * checks the ranges only once the whole text has matched. unix_milliseconds() and whole_years()
 * rely on those checks and do not repeat them.
 */
#include "dates.hpp"

#include <cstdio>

namespace quorin_history {

namespace {

// 2000 is a leap year, 1900 is not.
bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
int days_in_month(int year, int month) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to a civil date (Howard Hinnant's days_from_civil).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day comes last in its year.
    y -= m <= 2;
    // Rounds down for negative years too: January of year 0 becomes year -1, in era -1 with yoe
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For months after February the addition of -3 wraps in unsigned
    // arithmetic to the right small number: April gives 1, and (153 + 2) / 5 = 31 days before it.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
    // - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Takes a text apart from its front. A step that fails consumes nothing, though digits() may
// already have changed its value.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    // Exactly n digits.
    bool digits(int n, int& value) {
        if (text_.size() < static_cast<std::size_t>(n)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < n; ++i) {
            const char c = text_[static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        text_.remove_prefix(static_cast<std::size_t>(n));
        return true;
    }

    bool take(char c) {
        if (!text_.empty() && text_.front() == c) {
            text_.remove_prefix(1);
            return true;
        }
        return false;
    }

    bool at(char c) const { return !text_.empty() && text_.front() == c; }
    bool done() const { return text_.empty(); }

private:
    std::string_view text_;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The time after the date: HH:MM[:SS[.fff]] and the zone.
bool read_time(Scanner& s, Date& d) {
    if (!s.digits(2, d.hour) || !s.take(':') || !s.digits(2, d.minute)) {
        return false;
    }
    if (s.take(':')) {
        if (!s.digits(2, d.second)) {
            return false;
        }
        if (s.take('.') || s.take(',')) {
            int digit = 0;
            int scale = 100;
            bool any = false;
            while (s.digits(1, digit)) {
                // Each digit weighs a tenth of the one before, and from the fourth on the scale is
                // 0: ".1239" gives 100 + 20 + 3 = 123, cut and not rounded.
                d.millisecond += digit * scale;
                scale /= 10;
                any = true;
            }
            if (!any) {
                return false;
            }
        }
    }
    d.has_time = true;
    if (s.take('Z') || s.take('z')) {
        d.has_zone = true;
        return true;
    }
    if (s.at('+') || s.at('-')) {
        // When there is no minus, the comma expression consumes the plus and yields 1.
        const int sign = s.take('-') ? -1 : (s.take('+'), 1);
        int hours = 0;
        int minutes = 0;
        if (!s.digits(2, hours)) {
            return false;
        }
        // After a colon the minutes are required; without one they may be missing, so "+01" ends
        // here with 0 minutes.
        if (s.take(':')) {
            if (!s.digits(2, minutes)) {
                return false;
            }
        } else if (!s.done() && !s.digits(2, minutes)) {
            return false;
        }
        if (hours > 23 || minutes > 59) {
            return false;
        }
        d.has_zone = true;
        // The sign covers hours and minutes alike: -05:30 is -330.
        d.offset_minutes = sign * (hours * 60 + minutes);
    }
    return true;
}

}  // namespace

bool read_date(std::string_view text, Date& date, std::string& why) {
    const std::string_view t = trimmed(text);
    Date d;
    Scanner s(t);
    const auto wrong = [&why, &t] {
        why = "'" + std::string(t.substr(0, 40)) + (t.size() > 40 ? "..." : "") +
              "' is not a date written as YYYY-MM-DD (a time after it if wanted: "
              "YYYY-MM-DD HH:MM or YYYY-MM-DDTHH:MM:SS+01:00)";
        return false;
    };
    if (!s.digits(4, d.year) || !s.take('-') || !s.digits(2, d.month) || !s.take('-') ||
        !s.digits(2, d.day)) {
        return wrong();
    }
    if (!s.done()) {
        // Anything left after the time is refused, so "10:30 PM" does not pass as 10:30.
        if (!(s.take('T') || s.take('t') || s.take(' ')) || !read_time(s, d) || !s.done()) {
            return wrong();
        }
    }
    // The month is tested before days_in_month() is called with it; the order keeps its table
    // index in range.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > days_in_month(d.year, d.month) ||
        d.hour > 23 || d.minute > 59 || d.second > 59) {
        why = "'" + std::string(t) + "' names no real day or time";
        return false;
    }
    // Assigned only on success, so a failed read leaves the caller's date as it was.
    date = d;
    return true;
}

std::int64_t unix_milliseconds(const Date& d) {
    const std::int64_t days =
        days_from_civil(d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day));
    // The offset is subtracted to get to UTC: 00:30+01:00 gives 30 - 60 = -30 minutes, 23:30 the
    // day before.
    const std::int64_t minutes = (days * 24 + d.hour) * 60 + d.minute - d.offset_minutes;
    return (minutes * 60 + d.second) * 1000 + d.millisecond;
}

int whole_years(const Date& birth, const Date& on) {
    int years = on.year - birth.year;
    // Takes a year off when the birthday is still to come: from 1990-06-15 to 2024-06-14 is 34 - 1
    // = 33. A day before the birth gives a negative number.
    if (on.month < birth.month || (on.month == birth.month && on.day < birth.day)) {
        --years;
    }
    return years;
}

std::string day_text(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

}  // namespace quorin_history

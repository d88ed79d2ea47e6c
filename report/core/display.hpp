// A report as text: an aligned table rounded for display, or one JSON
// object at full precision, and the number formatting under both. Every
// number is written with std::to_chars's rules: the same text on every
// platform, no locale, and nothing ever cut short.
#ifndef QUORIN_REPORT_DISPLAY_HPP
#define QUORIN_REPORT_DISPLAY_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "json.hpp"
#include "report.hpp"

namespace quorin_report {

// The same, appended to out.
void append_shortest(std::string& out, double x);

// A JSON number: the shortest text, or null for a NaN or an infinity.
void append_json_number(std::string& out, double x);

// x rounded to 'decimals' places for display ("22.8", "1555"), in full
// however large. The one rounding rule of every shown figure: the exact
// binary value of x rounded half to even at that place, as std::to_chars
// with a precision gives it (33.25 is exactly a tie and shows as 33.2;
// 0.15 is slightly below its decimal and shows as 0.1); "nan", "inf" and "-inf" as such, and a
// value that shows as zero without its minus sign ("0.0", never "-0.0").
void append_fixed(std::string& out, double x, int decimals);

// The short note on the table line of figure i ("no estimate below age
// 10", "at the upper limit 50 %", "at the lower limit 2 % of weight"; a
// mass with the mark of its rate: "from body fat: at the lower limit 5 %");
// empty for Mark::none.
std::string mark_note(const Report& report, std::size_t i, const Measurement& m);

// One JSON object and a newline: report_object(m, report), with 'more'
// as strings at the end of "input".
void append_json(std::string& out, const Measurement& m, const Report& report,
                 JsonLayout layout = JsonLayout::indented, const std::vector<JsonText>& more = {});

// Which figures an object holds, in which order (all, in figures[] order,
// when empty), and whether each is its shown value (rounded to its
// decimals, as the table shows it) instead of its full precision.
struct JsonFigures {
    std::vector<std::size_t> order;
    bool shown = false;
};

// write_json (json.hpp) with the hosts' containers, and a shown value as
// append_fixed writes it.
std::size_t json_most(const std::vector<JsonText>& more, bool shown = false);
char* write_json(char* p, const Measurement& m, const Report& report, JsonLayout layout,
                 const std::vector<JsonText>& more, const JsonFigures& which = {});

// One line per figure: label, value rounded for display, unit, and the
// note of a marked figure.
void append_table(std::string& out, const Measurement& m, const Report& report);

}  // namespace quorin_report

#endif

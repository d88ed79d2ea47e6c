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

#include "report.hpp"

namespace quorin_report {

// Room enough for the shortest text of any double or int.
inline constexpr std::size_t shortest_max = 32;

// Writes the shortest text that reads back to the same bits ("17.7125716109557",
// "60", "1e+100", "-0", "-inf") into [first, last) and returns its end, or
// nullptr when the room is shorter than shortest_max. A NaN of either sign
// is "nan". No allocation.
char* write_shortest(char* first, char* last, double x);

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

// The report as an object, the one description every host's form of it
// follows (the JSON text here, Python's dict, the JavaScript object):
//   {"input": {"sex": word, "sex_code": 1, "age": ..., ...},
//    every figure by its key, in figure order,
//    "notes": {"impedance_ohm": "not_measured", a marked figure's key: its mark, ...}}
// Each member has a kind: text, a whole number (an int input, an int
// figure), a number (a double at full precision), or null (a figure not
// made or not finite, the impedance of a weighing without one, a sex code
// that is no sex); an absent member is left out.
enum class MemberKind : unsigned char { absent, null, text, whole, number };

struct Member {
    std::string_view key;
    MemberKind kind = MemberKind::absent;
    double number = 0.0;    // whole and number
    std::string_view text;  // text
};

struct ReportObject {
    static constexpr std::string_view input_key = "input";
    static constexpr std::string_view notes_key = "notes";

    // "sex" (male or female), "sex_code", then the other inputs in field
    // order.
    Member input[field_count + 1];
    Member figures[figure_count];  // by figure
    Member impedance_note;         // present for a weighing without an impedance
    Member notes[figure_count];    // by figure: its mark, present when marked
};

ReportObject report_object(const Measurement& m, const Report& report);

enum class JsonLayout {
    indented,  // one key a line, as quorin report --json prints it
    one_line,  // the whole object on one line (JSON Lines)
};

// A text member of "input" beside the measurement (a column quorin batch
// passes through): key and text as UTF-8, escaped as JSON strings.
struct JsonText {
    std::string_view key;
    std::string_view text;
};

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

// The same object written at p, which has room for json_most(more) bytes;
// returns its end.
std::size_t json_most(const std::vector<JsonText>& more, bool shown = false);
char* write_json(char* p, const Measurement& m, const Report& report, JsonLayout layout,
                 const std::vector<JsonText>& more, const JsonFigures& which = {});

// One line per figure: label, value rounded for display, unit, and the
// note of a marked figure.
void append_table(std::string& out, const Measurement& m, const Report& report);

}  // namespace quorin_report

#endif

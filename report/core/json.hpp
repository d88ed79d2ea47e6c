// One report as a JSON object at full precision, and the report object it
// is written from, with nothing of the C++ runtime library: the text is
// written into the caller's room, the figures chosen by a plain array, and
// a shown value (rounded for display, which needs the hosted part's
// formatting) by a writer the caller passes in.
#ifndef QUORIN_REPORT_JSON_HPP
#define QUORIN_REPORT_JSON_HPP

#include <cstddef>
#include <string_view>

#include "report.hpp"

namespace quorin_report {

// Room enough for the shortest text of any double or int.
inline constexpr std::size_t shortest_max = 32;

// Writes the shortest text that reads back to the same bits ("17.7125716109557",
// "60", "1e+100", "-0", "-inf") into [first, last) and returns its end, or
// nullptr when the room is shorter than shortest_max. A NaN of either sign
// is "nan". No allocation.
char* write_shortest(char* first, char* last, double x);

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

// Writes x as shown at p (a finite x rounded to 'decimals' places, at most
// 330 bytes) and returns the end.
using ShownWriter = char* (*)(char* p, double x, int decimals);

// Which figures an object holds, in which order (all, in figures[] order,
// when count is 0), and, where 'shown' is given, each number as it writes
// it (rounded to the figure's decimals) instead of at full precision.
struct JsonPick {
    const std::size_t* order = nullptr;
    std::size_t count = 0;
    ShownWriter shown = nullptr;
};

// The room of an object with no 'more' members at full precision.
inline constexpr std::size_t json_room =
    512 + figure_count * (shortest_max + 48) + field_count * (shortest_max + 24);

// The room of an object with more[0 .. more_count), its numbers shown or
// not.
std::size_t json_most(const JsonText* more, std::size_t more_count, bool shown = false);

// One JSON object and a newline, written at p, which has room for
// json_most(more, more_count, pick.shown != nullptr) bytes: report_object(m,
// report), with 'more' as strings at the end of "input"; returns its end.
char* write_json(char* p, const Measurement& m, const Report& report, JsonLayout layout,
                 const JsonText* more = nullptr, std::size_t more_count = 0,
                 const JsonPick& pick = {});

}  // namespace quorin_report

#endif

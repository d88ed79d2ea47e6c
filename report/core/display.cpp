/*
 * Turns a report into an aligned table or a JSON object and formats the numbers of both.
 * Everything goes by figure index: figures[], report.values and report.marks are read side by
 * side. A table line takes its value from append_fixed and its remark from mark_note, which looks
 * up the bound again to name it. JSON is written through a raw pointer, so the room must be found
 * with json_most first, for the same extra texts and the same choice of shown values.
 */
#include "display.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "double_text.hpp"
#include "shortest.hpp"

namespace quorin_report {

namespace {

// The most decimals shown, and the longest fixed text of a finite double
// with them: sign, 309 digits, point, decimals.
constexpr int max_decimals = 17;
// The largest finite double, about 1.8e308, has 309 digits before the point; the 8 is spare room.
constexpr std::size_t fixed_max = 1 + 309 + 1 + max_decimals + 8;

void append_padded(std::string& out, std::string_view text, std::size_t width, bool right) {
    // Sizes are unsigned, so a text wider than the column must be caught before subtracting; it is
    // then written whole, with no padding.
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (right) {
        out.append(pad, ' ');
    }
    out += text;
    if (!right) {
        out.append(pad, ' ');
    }
}

std::size_t longest(std::string_view Figure::*field) {
    std::size_t most = 0;
    for (const Figure& f : figures) {
        most = std::max(most, (f.*field).size());
    }
    return most;
}

// "50 %", "2 % of weight", "10 years below age".
std::string bound_text(const Figure& f, const Bound& b) {
    std::string text;
    switch (b.kind) {
        case BoundKind::number:
            append_shortest(text, b.number);
            text.append(" ").append(f.unit);
            break;
        case BoundKind::of_weight: {
            char digits[shortest_max];
            // Six significant digits hide the rounding of the multiplication: 0.07 * 100 gives
            // 7.000000000000001 but shows as 7.
            text.append(digits,
                        general_double_chars(digits, digits + sizeof digits, b.number * 100.0, 6));
            text += " % of weight";
            break;
        }
        case BoundKind::age_plus:
            // The sign goes into the words instead: -10 reads "10 years below age".
            append_shortest(text, std::fabs(b.number));
            text += b.number < 0 ? " years below age" : " years above age";
            break;
    }
    return text;
}

std::string bound_note(const char* side, const Figure& f, const Bound* bounds, std::size_t count,
                       double value, const Measurement& m) {
    // A figure can have two lower bounds, as bone mass does, so the one reached is looked up. When
    // none is met the note is empty, and the table line looks unmarked.
    const Bound* met = bound_met(bounds, count, value, m);
    return met == nullptr ? "" : std::string("at the ") + side + " limit " + bound_text(f, *met);
}

char* put(char* p, std::string_view text) {
    // memcpy must not be given a null pointer even for zero bytes, and an empty view may hold one.
    if (!text.empty()) {
        std::memcpy(p, text.data(), text.size());
    }
    return p + text.size();
}

// A finite x as shown: append_fixed's text.
char* put_fixed(char* p, double x, int decimals) {
    thread_local std::string shown;
    // append_fixed adds to what is there, so the previous number has to go first.
    shown.clear();
    append_fixed(shown, x, decimals);
    return put(p, shown);
}

}  // namespace

void append_shortest(std::string& out, double x) {
    char text[shortest_max];
    out.append(text, write_shortest(text, text + sizeof text, x));
}

void append_json_number(std::string& out, double x) {
    if (std::isfinite(x)) {
        append_shortest(out, x);
    } else {
        out += "null";
    }
}

void append_fixed(std::string& out, double x, int decimals) {
    if (!std::isfinite(x)) {
        append_shortest(out, x);
        return;
    }
    char text[fixed_max];
    // fixed_max counts on no more than 17 decimals; a negative count becomes 0.
    decimals = std::clamp(decimals, 0, max_decimals);
    char* const end = fixed_double_chars(text, text + sizeof text, x, decimals);
    // "-0.0" (a negative zero, or a small negative value rounded) shows as
    // a plain zero.
    const bool shows_zero = std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; });
    // At one decimal -0.04 becomes "-0.0" and is copied from its second character. "5.0" passes
    // the shows_zero test too, as that skips the first character, so the minus sign must be tested
    // as well.
    out.append(text[0] == '-' && shows_zero ? text + 1 : text, end);
}

std::string mark_note(const Report& report, std::size_t i, const Measurement& m) {
    const Figure& f = figures[i];
    const Mark mark = report.marks[i];
    const double value = report.values[i];
    // A mass has no bounds of its own, so its note is that of its rate. The rates have no
    // from_rate, which ends the recursion after one step.
    if (f.from_rate != no_figure && mark != Mark::none) {
        return "from " + std::string(figures[f.from_rate].label) + ": " +
               mark_note(report, f.from_rate, m);
    }
    switch (mark) {
        case Mark::age_gate:
            // The gate includes gate_age itself: 9 gives "below age 10".
            return "no estimate below age " + std::to_string(f.gate_age + 1);
        case Mark::lower_bound:
            return bound_note("lower", f, f.lower, f.lower_count, value, m);
        case Mark::upper_bound:
            return bound_note("upper", f, f.upper, f.upper_count, value, m);
        case Mark::none:
            break;
    }
    return "";
}

std::size_t json_most(const std::vector<JsonText>& more, bool shown) {
    return json_most(more.data(), more.size(), shown);
}

char* write_json(char* p, const Measurement& m, const Report& report, JsonLayout layout,
                 const std::vector<JsonText>& more, const JsonFigures& which) {
    // With which.shown set, p needs the room of json_most(more, true), since fixed text can be far
    // longer than the shortest form.
    return write_json(p, m, report, layout, more.data(), more.size(),
                      {which.order.data(), which.order.size(), which.shown ? put_fixed : nullptr});
}

void append_json(std::string& out, const Measurement& m, const Report& report, JsonLayout layout,
                 const std::vector<JsonText>& more) {
    // A scratch block of this thread's, grown once: no bytes cleared a row.
    thread_local std::vector<char> scratch;
    const std::size_t most = json_most(more);
    if (scratch.size() < most) {
        scratch.resize(most);
    }
    const char* const end = write_json(scratch.data(), m, report, layout, more);
    // The block may be larger than this object and hold bytes of an earlier one, so the length
    // comes from the end pointer.
    out.append(scratch.data(), static_cast<std::size_t>(end - scratch.data()));
}

void append_table(std::string& out, const Measurement& m, const Report& report) {
    // Measured once, as figures[] is constant: "basal metabolic rate" has 20 characters, which
    // makes the column 22 wide.
    static const std::size_t label_width = longest(&Figure::label) + 2;
    static const std::size_t unit_width = longest(&Figure::unit);
    for (std::size_t i = 0; i < figure_count; ++i) {
        const Figure& f = figures[i];
        append_padded(out, f.label, label_width, false);
        std::string value;
        append_fixed(value, report.values[i], f.decimals);
        append_padded(out, value, 10, true);
        out += "  ";
        const std::string note = mark_note(report, i, m);
        if (note.empty()) {
            out.append(f.unit);
        } else {
            // Units are padded only ahead of a note, so notes line up and unmarked lines end
            // without blanks.
            append_padded(out, f.unit, unit_width, false);
            out.append("  ").append(note);
        }
        out += '\n';
    }
}

}  // namespace quorin_report

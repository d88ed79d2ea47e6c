#include "display.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include "double_text.hpp"
#include "shortest.hpp"

namespace quorin_report {

namespace {

// The most decimals shown, and the longest fixed text of a finite double
// with them: sign, 309 digits, point, decimals.
constexpr int max_decimals = 17;
constexpr std::size_t fixed_max = 1 + 309 + 1 + max_decimals + 8;

void append_int(std::string& out, int x) {
    char text[shortest_max];
    out.append(text, std::to_chars(text, text + sizeof text, x).ptr);
}

void append_padded(std::string& out, std::string_view text, std::size_t width, bool right) {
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
            text.append(digits,
                        general_double_chars(digits, digits + sizeof digits, b.number * 100.0, 6));
            text += " % of weight";
            break;
        }
        case BoundKind::age_plus:
            append_shortest(text, std::fabs(b.number));
            text += b.number < 0 ? " years below age" : " years above age";
            break;
    }
    return text;
}

std::string bound_note(const char* side, const Figure& f, const Bound* bounds, std::size_t count,
                       double value, const Measurement& m) {
    for (std::size_t i = 0; i < count; ++i) {
        if (value == bound_value(bounds[i], m)) {
            return std::string("at the ") + side + " limit " + bound_text(f, bounds[i]);
        }
    }
    return "";
}

// A JSON string's contents: quotes, backslashes and control characters
// escaped.
void append_json_text(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace

char* write_shortest(char* first, char* last, double x) {
    if (last - first < static_cast<std::ptrdiff_t>(shortest_max)) {
        return nullptr;
    }
    if (std::isnan(x)) {  // the sign of a NaN is no part of its value
        constexpr std::string_view nan = "nan";
        return std::copy(nan.begin(), nan.end(), first);
    }
    return shortest_chars(first, last, x);
}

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
    decimals = std::clamp(decimals, 0, max_decimals);
    char* const end = fixed_double_chars(text, text + sizeof text, x, decimals);
    // "-0.0" (a negative zero, or a small negative value rounded) shows as
    // a plain zero.
    const bool shows_zero = std::all_of(text + 1, end, [](char c) { return c == '0' || c == '.'; });
    out.append(text[0] == '-' && shows_zero ? text + 1 : text, end);
}

std::string mark_note(const Report& report, std::size_t i, const Measurement& m) {
    const Figure& f = figures[i];
    const Mark mark = report.marks[i];
    const double value = report.values[i];
    if (f.from_rate != no_figure && mark != Mark::none) {
        return "from " + std::string(figures[f.from_rate].label) + ": " +
               mark_note(report, f.from_rate, m);
    }
    switch (mark) {
        case Mark::age_gate:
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

void append_json(std::string& out, const Measurement& m, const Report& report, JsonLayout layout,
                 const std::vector<JsonText>& more) {
    const bool indented = layout == JsonLayout::indented;
    const char* const between = indented ? ",\n  " : ", ";

    out += indented ? "{\n  \"input\": {\"sex\": " : "{\"input\": {\"sex\": ";
    out += m.sex_code == 1 ? "\"male\"" : m.sex_code == 2 ? "\"female\"" : "null";
    out += ", \"sex_code\": ";
    append_int(out, m.sex_code);
    const std::pair<Field, double> inputs[] = {
        {Field::age, m.age},
        {Field::height_cm, m.height_cm},
        {Field::weight_kg, m.weight_kg},
        {Field::impedance_ohm, m.impedance_ohm},
        {Field::hydration_pct, m.hydration_pct},
    };
    for (const auto& [field, x] : inputs) {
        out.append(", \"").append(name_of(field, Naming::json)).append("\": ");
        if (field == Field::impedance_ohm && !m.has_impedance) {
            out += "null";
        } else if (info(field).integer) {
            append_int(out, static_cast<int>(x));
        } else {
            append_json_number(out, x);
        }
    }
    for (const JsonText& member : more) {
        out += ", \"";
        append_json_text(out, member.key);
        out += "\": \"";
        append_json_text(out, member.text);
        out += '"';
    }
    out += "}";

    for (std::size_t i = 0; i < figure_count; ++i) {
        out.append(between).append("\"").append(figures[i].key).append("\": ");
        if (figures[i].integer && std::isfinite(report.values[i])) {
            append_int(out, static_cast<int>(report.values[i]));
        } else {
            append_json_number(out, report.values[i]);
        }
    }

    out.append(between).append("\"notes\": {");
    const char* separator = "";
    if (!m.has_impedance) {
        out += "\"impedance_ohm\": \"not_measured\"";
        separator = ", ";
    }
    for (std::size_t i = 0; i < figure_count; ++i) {
        if (report.marks[i] != Mark::none) {
            out.append(separator).append("\"").append(figures[i].key).append("\": \"");
            out.append(mark_name(report.marks[i])).append("\"");
            separator = ", ";
        }
    }
    out += indented ? "}\n}\n" : "}}\n";
}

void append_table(std::string& out, const Measurement& m, const Report& report) {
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
            append_padded(out, f.unit, unit_width, false);
            out.append("  ").append(note);
        }
        out += '\n';
    }
}

}  // namespace quorin_report

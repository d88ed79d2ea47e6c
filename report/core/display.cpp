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
constexpr std::size_t fixed_max = 1 + 309 + 1 + max_decimals + 8;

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
    const Bound* met = bound_met(bounds, count, value, m);
    return met == nullptr ? "" : std::string("at the ") + side + " limit " + bound_text(f, *met);
}

// A JSON string's contents, written at p: quotes, backslashes and control
// characters escaped, runs of other bytes copied whole. At most six bytes
// a byte of text.
char* put_json_text(char* p, std::string_view text) {
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* c = run; c < end; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        if (c > run) {
            std::memcpy(p, run, static_cast<std::size_t>(c - run));
            p += c - run;
        }
        run = c + 1;
        switch (byte) {
            case '"':
                p = std::copy_n("\\\"", 2, p);
                break;
            case '\\':
                p = std::copy_n("\\\\", 2, p);
                break;
            case '\n':
                p = std::copy_n("\\n", 2, p);
                break;
            case '\r':
                p = std::copy_n("\\r", 2, p);
                break;
            case '\t':
                p = std::copy_n("\\t", 2, p);
                break;
            default:
                p += std::snprintf(p, 7, "\\u%04x", static_cast<unsigned>(byte));
                break;
        }
    }
    if (end > run) {
        std::memcpy(p, run, static_cast<std::size_t>(end - run));
        p += end - run;
    }
    return p;
}

char* put(char* p, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(p, text.data(), text.size());
    }
    return p + text.size();
}

char* put_int(char* p, int x) { return std::to_chars(p, p + shortest_max, x).ptr; }

// A finite x as shown: append_fixed's text.
char* put_fixed(char* p, double x, int decimals) {
    thread_local std::string shown;
    shown.clear();
    append_fixed(shown, x, decimals);
    return put(p, shown);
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

std::size_t json_most(const std::vector<JsonText>& more, bool shown) {
    // A shown value is in full however large (at most 309 digits, a point
    // and the decimals).
    const std::size_t number = shown ? 330 : shortest_max;
    std::size_t most = 512 + figure_count * (number + 48) + field_count * (shortest_max + 24);
    for (const JsonText& member : more) {
        most += 6 * (member.key.size() + member.text.size()) + 8;
    }
    return most;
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
    out.append(scratch.data(), static_cast<std::size_t>(end - scratch.data()));
}

namespace {

// The object's members one at a time, by their place: what report_object
// gathers and what the JSON writer writes as it goes.
Member input_member(std::size_t j, const Measurement& m) {
    if (j == 0) {
        const bool is_sex = m.sex_code == 1 || m.sex_code == 2;
        return {"sex", is_sex ? MemberKind::text : MemberKind::null, 0.0,
                m.sex_code == 1 ? "male" : "female"};
    }
    if (j == 1) {
        return {"sex_code", MemberKind::whole, static_cast<double>(m.sex_code), {}};
    }
    const FieldInfo& field = fields[j - 1];
    double x = 0.0;
    switch (field.id) {
        case Field::age:
            x = m.age;
            break;
        case Field::height_cm:
            x = m.height_cm;
            break;
        case Field::weight_kg:
            x = m.weight_kg;
            break;
        case Field::impedance_ohm:
            x = m.impedance_ohm;
            break;
        case Field::hydration_pct:
            x = m.hydration_pct;
            break;
        case Field::sex:
            break;
    }
    const bool none = (field.id == Field::impedance_ohm && !m.has_impedance) || !std::isfinite(x);
    return {field.names[static_cast<std::size_t>(Naming::json)],
            none            ? MemberKind::null
            : field.integer ? MemberKind::whole
                            : MemberKind::number,
            x,
            {}};
}

Member figure_member(std::size_t i, const Report& report) {
    const double x = report.values[i];
    return {figures[i].key,
            !std::isfinite(x)    ? MemberKind::null
            : figures[i].integer ? MemberKind::whole
                                 : MemberKind::number,
            x,
            {}};
}

Member note_member(std::size_t i, const Report& report) {
    if (report.marks[i] == Mark::none) {
        return {figures[i].key, MemberKind::absent, 0.0, {}};
    }
    return {figures[i].key, MemberKind::text, 0.0, mark_name(report.marks[i])};
}

Member impedance_note(const Measurement& m) {
    return {name_of(Field::impedance_ohm, Naming::json),
            m.has_impedance ? MemberKind::absent : MemberKind::text, 0.0, "not_measured"};
}

}  // namespace

ReportObject report_object(const Measurement& m, const Report& report) {
    ReportObject object;
    for (std::size_t j = 0; j < field_count + 1; ++j) {
        object.input[j] = input_member(j, m);
    }
    for (std::size_t i = 0; i < figure_count; ++i) {
        object.figures[i] = figure_member(i, report);
        object.notes[i] = note_member(i, report);
    }
    object.impedance_note = impedance_note(m);
    return object;
}

namespace {

// The text before each member's value in each layout, ", \"key\": " (the
// first member of a part without its separator), made once from the
// object's keys; each slot's key is the same in every report.
struct Prefixes {
    std::string open_input[2];  // the object's start to the first input: one line, indented
    std::string open_notes[2];  // between the figures and the first note
    std::string input[field_count + 1];
    std::string figures[2][figure_count];  // one line, indented
    std::string impedance_note;
    std::string notes[2][figure_count];  // the first note, a later one
};

const Prefixes& prefixes() {
    static const Prefixes made = [] {
        Measurement weighing;
        weighing.has_impedance = false;
        const ReportObject object = report_object(weighing, Report{});
        const auto prefix = [](std::string_view separator, std::string_view key) {
            return std::string(separator) + "\"" + std::string(key) + "\": ";
        };
        Prefixes p;
        p.open_input[0] = "{" + prefix("", ReportObject::input_key) + "{";
        p.open_input[1] = "{\n  " + prefix("", ReportObject::input_key) + "{";
        p.open_notes[0] = prefix(", ", ReportObject::notes_key) + "{";
        p.open_notes[1] = prefix(",\n  ", ReportObject::notes_key) + "{";
        for (std::size_t j = 0; j < field_count + 1; ++j) {
            p.input[j] = prefix(j == 0 ? "" : ", ", object.input[j].key);
        }
        for (std::size_t i = 0; i < figure_count; ++i) {
            p.figures[0][i] = prefix(", ", object.figures[i].key);
            p.figures[1][i] = prefix(",\n  ", object.figures[i].key);
            p.notes[0][i] = prefix("", object.notes[i].key);
            p.notes[1][i] = prefix(", ", object.notes[i].key);
        }
        p.impedance_note = prefix("", object.impedance_note.key);
        return p;
    }();
    return made;
}

// The member's value after its prefix, or nothing for an absent member; a
// number shown to 'decimals' places when that is not negative. The core's
// texts (the sex's word, the marks) need no escaping.
char* put_member(char* p, const std::string& prefix, const Member& member, int decimals = -1) {
    if (member.kind == MemberKind::absent) {
        return p;
    }
    p = put(p, prefix);
    switch (member.kind) {
        case MemberKind::text:
            *p++ = '"';
            p = put(p, member.text);
            *p++ = '"';
            break;
        case MemberKind::whole:
            p = put_int(p, static_cast<int>(member.number));
            break;
        case MemberKind::number:
            p = decimals >= 0 ? put_fixed(p, member.number, decimals)
                              : write_shortest(p, p + shortest_max, member.number);
            break;
        case MemberKind::null:
        case MemberKind::absent:
            p = put(p, "null");
            break;
    }
    return p;
}

}  // namespace

char* write_json(char* p, const Measurement& m, const Report& report, JsonLayout layout,
                 const std::vector<JsonText>& more, const JsonFigures& which) {
    const bool indented = layout == JsonLayout::indented;
    const Prefixes& prefix = prefixes();

    p = put(p, prefix.open_input[indented ? 1 : 0]);
    for (std::size_t j = 0; j < field_count + 1; ++j) {
        p = put_member(p, prefix.input[j], input_member(j, m));
    }
    for (const JsonText& extra : more) {
        p = put(p, ", \"");
        p = put_json_text(p, extra.key);
        p = put(p, "\": \"");
        p = put_json_text(p, extra.text);
        *p++ = '"';
    }
    *p++ = '}';

    const std::size_t count = which.order.empty() ? figure_count : which.order.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = which.order.empty() ? k : which.order[k];
        p = put_member(p, prefix.figures[indented ? 1 : 0][i], figure_member(i, report),
                       which.shown ? figures[i].decimals : -1);
    }

    p = put(p, prefix.open_notes[indented ? 1 : 0]);
    bool first = true;
    const Member weighing = impedance_note(m);
    if (weighing.kind != MemberKind::absent) {
        p = put_member(p, prefix.impedance_note, weighing);
        first = false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = which.order.empty() ? k : which.order[k];
        const Member note = note_member(i, report);
        if (note.kind != MemberKind::absent) {
            p = put_member(p, prefix.notes[first ? 0 : 1][i], note);
            first = false;
        }
    }
    return put(p, indented ? "}\n}\n" : "}}\n");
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

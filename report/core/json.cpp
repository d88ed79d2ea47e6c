#include "json.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "shortest.hpp"

namespace quorin_report {

namespace {

// The writer's small steps, inlined into it (a call a member is a good part
// of a row's time in quorin batch).
#if defined(__GNUC__)
#define QUORIN_INLINE inline __attribute__((always_inline))
#else
#define QUORIN_INLINE inline
#endif

QUORIN_INLINE char* put(char* p, std::string_view text) {
    if (!text.empty()) {
        std::memcpy(p, text.data(), text.size());
    }
    return p + text.size();
}

// A literal's bytes, its length known where it is written.
template <std::size_t n>
QUORIN_INLINE char* put(char* p, const char (&text)[n]) {
    std::memcpy(p, text, n - 1);
    return p + (n - 1);
}

// A member's start: the separator, then "key": .
template <std::size_t n>
QUORIN_INLINE char* put_key(char* p, const char (&separator)[n], std::string_view key) {
    p = put(p, separator);
    *p++ = '"';
    p = put(p, key);
    return put(p, "\": ");
}

// std::to_chars's text of an int, written here (libc++'s std::to_chars
// for integers is in its library): its length found first, then two
// digits at a time from the end.
QUORIN_INLINE char* put_int(char* p, int x) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    auto magnitude = static_cast<unsigned>(x);
    if (x < 0) {
        *p++ = '-';
        magnitude = 0u - magnitude;
    }
    std::size_t length = 1;
    for (unsigned long long bound = 10; length < 10 && magnitude >= bound; bound *= 10) {
        ++length;
    }
    char* const end = p + length;
    char* q = end;
    while (magnitude >= 100) {
        const unsigned pair = magnitude % 100 * 2;
        magnitude /= 100;
        *--q = pairs[pair + 1];
        *--q = pairs[pair];
    }
    if (magnitude >= 10) {
        *--q = pairs[magnitude * 2 + 1];
        *--q = pairs[magnitude * 2];
    } else {
        *--q = static_cast<char>('0' + magnitude);
    }
    return end;
}

// A JSON string's contents, written at p: quotes, backslashes and control
// characters escaped, runs of other bytes copied whole. At most six bytes
// a byte of text.
char* put_json_text(char* p, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* c = run; c < end; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        p = put(p, std::string_view(run, static_cast<std::size_t>(c - run)));
        run = c + 1;
        switch (byte) {
            case '"':
                p = put(p, "\\\"");
                break;
            case '\\':
                p = put(p, "\\\\");
                break;
            case '\n':
                p = put(p, "\\n");
                break;
            case '\r':
                p = put(p, "\\r");
                break;
            case '\t':
                p = put(p, "\\t");
                break;
            default:  // another control character: \u00XX
                p = put(p, "\\u00");
                *p++ = hex[byte >> 4];
                *p++ = hex[byte & 0xf];
                break;
        }
    }
    return put(p, std::string_view(run, static_cast<std::size_t>(end - run)));
}

// The object's members one at a time, by their place: what report_object
// gathers and what the JSON writer writes as it goes.
QUORIN_INLINE Member input_member(std::size_t j, const Measurement& m) {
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

QUORIN_INLINE Member figure_member(std::size_t i, const Report& report) {
    const double x = report.values[i];
    return {figures[i].key,
            !std::isfinite(x)    ? MemberKind::null
            : figures[i].integer ? MemberKind::whole
                                 : MemberKind::number,
            x,
            {}};
}

QUORIN_INLINE Member note_member(std::size_t i, const Report& report) {
    if (report.marks[i] == Mark::none) {
        return {figures[i].key, MemberKind::absent, 0.0, {}};
    }
    return {figures[i].key, MemberKind::text, 0.0, mark_name(report.marks[i])};
}

Member impedance_note(const Measurement& m) {
    return {name_of(Field::impedance_ohm, Naming::json),
            m.has_impedance ? MemberKind::absent : MemberKind::text, 0.0, "not_measured"};
}

// A present member's value, after its key; a number as 'shown' writes it
// where that is given. The core's texts (the sex's word, the marks) need
// no escaping.
QUORIN_INLINE char* put_value(char* p, const Member& member, ShownWriter shown = nullptr,
                              int decimals = 0) {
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
            p = shown != nullptr ? shown(p, member.number, decimals)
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

char* write_shortest(char* first, char* last, double x) {
    if (last - first < static_cast<std::ptrdiff_t>(shortest_max)) {
        return nullptr;
    }
    if (std::isnan(x)) {  // the sign of a NaN is no part of its value
        return put(first, "nan");
    }
    return shortest_chars(first, last, x);
}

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

std::size_t json_most(const JsonText* more, std::size_t more_count, bool shown) {
    // A shown value is in full however large (at most 309 digits, a point
    // and the decimals).
    std::size_t most = json_room + (shown ? figure_count * (330 - shortest_max) : 0);
    for (std::size_t k = 0; k < more_count; ++k) {
        most += 6 * (more[k].key.size() + more[k].text.size()) + 8;
    }
    return most;
}

char* write_json(char* p, const Measurement& m, const Report& report, JsonLayout layout,
                 const JsonText* more, std::size_t more_count, const JsonPick& pick) {
    const bool indented = layout == JsonLayout::indented;

    p = indented ? put(p, "{\n  ") : put(p, "{");
    p = put_key(p, "", ReportObject::input_key);
    *p++ = '{';
    for (std::size_t j = 0; j < field_count + 1; ++j) {
        const Member member = input_member(j, m);
        p = j == 0 ? put_key(p, "", member.key) : put_key(p, ", ", member.key);
        p = put_value(p, member);
    }
    for (std::size_t k = 0; k < more_count; ++k) {
        p = put(p, ", \"");
        p = put_json_text(p, more[k].key);
        p = put(p, "\": \"");
        p = put_json_text(p, more[k].text);
        *p++ = '"';
    }
    *p++ = '}';

    const std::size_t count = pick.count == 0 ? std::size_t{figure_count} : pick.count;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = pick.count == 0 ? k : pick.order[k];
        p = indented ? put_key(p, ",\n  ", figures[i].key) : put_key(p, ", ", figures[i].key);
        p = put_value(p, figure_member(i, report), pick.shown, figures[i].decimals);
    }

    p = indented ? put_key(p, ",\n  ", ReportObject::notes_key)
                 : put_key(p, ", ", ReportObject::notes_key);
    *p++ = '{';
    bool first = true;
    const Member weighing = impedance_note(m);
    if (weighing.kind != MemberKind::absent) {
        p = put_key(p, "", weighing.key);
        p = put_value(p, weighing);
        first = false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = pick.count == 0 ? k : pick.order[k];
        const Member note = note_member(i, report);
        if (note.kind != MemberKind::absent) {
            p = first ? put_key(p, "", note.key) : put_key(p, ", ", note.key);
            p = put_value(p, note);
            first = false;
        }
    }
    return indented ? put(p, "}\n}\n") : put(p, "}}\n");
}

}  // namespace quorin_report

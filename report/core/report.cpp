#include "report.hpp"

#include <math.h>

#include "algorithm-quorin.h"
#include "numbers.hpp"
#if !QUORIN_REPORT_NO_TEXT
#include "shortest.hpp"
#endif

namespace quorin_report {

namespace {

// The chain in a host's call order: the height in metres, the index, the
// composition figures, the derived rates, each result passed on at full
// precision. The masses are this report's own: weight times the rate over
// 100, one IEEE operation at a time in that grouping; lean mass is the
// weight less the fat mass, and the water in it is getVWCOFPC's share.
void run_chain(const Measurement& m, double* out) {
    const int sex = m.sex_code;
    const int age = m.age;
    const int impedance = m.impedance_ohm;
    const double weight = m.weight_kg;

    const double height = getHeight(m.height_cm);
    const double index = getBMI(weight, height);
    const double fat_rate = getBFR(sex, index, impedance, age);
    const double fat_mass = (weight * fat_rate) / 100;
    const double lean_mass = weight - fat_mass;
    const double subcutaneous_rate = getSFR(sex, age, fat_rate);
    const double water_rate = getVWC(sex, index, impedance, age);
    const double water_mass = getVWCOFPC(weight, fat_mass, m.hydration_pct);
    const double muscle = getROM(sex, weight, height, age, impedance);
    const double muscle_mass = (weight * muscle) / 100;
    const double skeletal_rate = getROSM(age, sex, muscle, 0.0);
    const double bone_mass = getBM(sex, 0.0, height, age, impedance, weight);
    const double protein = getPP(fat_rate, water_rate, bone_mass, weight, age, sex);
    const double protein_mass = (weight * protein) / 100;

    out[height_m] = height;
    out[bmi] = index;
    out[body_fat_rate] = fat_rate;
    out[fat_mass_kg] = fat_mass;
    out[lean_mass_kg] = lean_mass;
    out[subcutaneous_fat_rate] = subcutaneous_rate;
    out[body_water_rate] = water_rate;
    out[body_water_kg] = water_mass;
    out[muscle_rate] = muscle;
    out[muscle_mass_kg] = muscle_mass;
    out[skeletal_muscle_rate] = skeletal_rate;
    out[bone_mass_kg] = bone_mass;
    out[protein_rate] = protein;
    out[protein_mass_kg] = protein_mass;
    out[visceral_fat_index] = getUVI(sex, weight, height, age, impedance);
    out[bmr_kcal] = getBMR(sex, weight, height, age, impedance);
    out[body_age] = getBodyAge(age, index, sex);
}

Mark own_mark(const Figure& f, double x, const Measurement& m) {
    if (f.gated && m.age <= f.gate_age) {
        return Mark::age_gate;
    }
    if (bound_met(f.lower, f.lower_count, x, m) != nullptr) {
        return Mark::lower_bound;
    }
    if (bound_met(f.upper, f.upper_count, x, m) != nullptr) {
        return Mark::upper_bound;
    }
    return Mark::none;
}

// x as its shortest text ("nan" for a NaN of either sign).
void append_number(Message& out, double x) {
#if QUORIN_REPORT_NO_TEXT
    (void)out;
    (void)x;
#else
    if (isnan(x)) {
        out += "nan";
        return;
    }
    char text[32];
    out += text_view(text, static_cast<size_t>(shortest_chars(text, text + sizeof text, x) - text));
#endif
}

// "--height and --weight", "--sex, --age, --height, --weight and --impedance".
// An input's name in messages: as the user wrote it, or the host's word.
text_view label_of(const Request& request, Field f) {
    const text_view given = request.labels[static_cast<size_t>(f)];
    return given.empty() ? name_of(f, request.naming) : given;
}

void append_inputs(Message& out, unsigned check, const Request& request) {
    size_t left = 0;
    for (size_t i = 0; i < field_count; ++i) {
        left += (check >> i) & 1u;
    }
    for (size_t i = 0; i < field_count; ++i) {
        if (((check >> i) & 1u) == 0) {
            continue;
        }
        --left;
        out += label_of(request, static_cast<Field>(i));
        out += left == 0 ? "" : left == 1 ? " and " : ", ";
    }
}

Field first_of(unsigned check) {
    size_t i = 0;
    while (i + 1 < field_count && ((check >> i) & 1u) == 0) {
        ++i;
    }
    return static_cast<Field>(i);
}

// What a value looks like in a message: text in quotes as it was given, a
// number as itself.
void append_shown(Message& out, const Value& v) {
    if (v.kind == Value::Kind::boolean) {
        out += v.number != 0.0 ? "true" : "false";
    } else if (v.kind == Value::Kind::text) {
#if !QUORIN_REPORT_NO_TEXT
        append_quoted(out, v.text);
#endif
    } else {
        append_number(out, v.number);
    }
}

class Reader {
public:
    Reader(const Request& request, Outcome& outcome) : request_(request), outcome_(outcome) {}

    // A refusal of input f, its message begun with the input's name and
    // the value as given: "--age: '-1'"; the caller says the rest.
    Message& refuse(Field f, Reason reason, const Value& v) {
        Message& message =
            outcome_.refusals.add(f, reason, no_figure, 1u << static_cast<unsigned>(f)).message;
        message += label(f);
        message += ": ";
        append_shown(message, v);
        return message;
    }

    // The number of a ranged input, or false with its refusal made.
    bool number(Field f, double& x) {
        const FieldInfo& r = info(f);
        const Value& v = request_.values[static_cast<size_t>(f)];
        ReadError error = ReadError::none;
        if (v.kind == Value::Kind::boolean) {
            refuse(f, Reason::not_a_number, v) += " is a boolean, not a number";
            return false;
        }
#if QUORIN_REPORT_NO_TEXT
        if (v.kind == Value::Kind::text) {  // no text is read here
            refuse(f, r.integer ? Reason::not_whole : Reason::not_a_number, v);
            return false;
        }
#else
        if (v.kind == Value::Kind::text && !is_utf8(v.text)) {
            refuse(f, r.integer ? Reason::not_whole : Reason::not_a_number, v) +=
                r.integer ? " is not a whole number: it is not UTF-8 text (a lone surrogate?)"
                          : " is not a number: it is not UTF-8 text (a lone surrogate?)";
            return false;
        }
#endif
        if (v.kind == Value::Kind::number) {
            x = v.number;
            if (r.integer && isfinite(x) && floor(x) != x) {
                refuse(f, Reason::not_whole, v) += " is not a whole number";
                return false;
            }
        }
#if !QUORIN_REPORT_NO_TEXT
        else {
            const text_view text = v.text;
            char point = '.';  // ',' where the text has its decimal comma
            if (text.find(',') != text.npos && (request_.decimal_comma || !r.integer)) {
                if (!request_.decimal_comma) {
                    refuse(f, Reason::decimal_comma, v) +=
                        request_.comma_hint
                            ? " has a decimal comma; write a decimal point or give --decimal-comma"
                            : " has a decimal comma; write a decimal point";
                    return false;
                }
                point = ',';
            }
            if (!r.integer) {
                error = read_double(text, x, point);
            } else {
                int whole = 0;
                error = read_int(text, whole);
                x = whole;
                // A whole number written as a float ("30.0", what a frame
                // of floats writes) is that number, as a float value is.
                double written = 0.0;
                if (error == ReadError::malformed &&
                    read_double(text, written, point) == ReadError::none && isfinite(written)) {
                    if (floor(written) != written) {
                        refuse(f, Reason::not_whole, v) += " is not a whole number";
                        return false;
                    }
                    error =
                        fabs(written) > 2147483647.0 ? ReadError::out_of_range : ReadError::none;
                    x = written;
                }
            }
        }
#endif
        if (f == Field::weight_kg && request_.weight_in_pounds && error == ReadError::none) {
            const double pounds = x;
            x = pounds * kg_per_lb;
            const bool in_range = x >= r.low && x <= r.high;
            if (!in_range) {
                Message& message = refuse(f, Reason::out_of_range, v);
                message += " lb is ";
                append_number(message, x);
                message += " kg, out of range (accepted: ";
                append_range(message, r);
                message += ")";
                return false;
            }
        }
        // A number beyond the int or double range is outside the plausible
        // range too, and the range is the more useful thing to say.
        if (error == ReadError::malformed) {
            refuse(f, r.integer ? Reason::not_whole : Reason::not_a_number, v) +=
                r.integer ? " is not a whole number" : " is not a number";
            return false;
        }
        if (error == ReadError::underflow) {
            refuse(f, Reason::underflow, v) += " underflows: it is too close to zero for a double";
            return false;
        }
        const bool above_low = r.low_included ? x >= r.low : x > r.low;  // NaN fails
        if (error == ReadError::out_of_range || !(above_low && x <= r.high)) {
            Message& message = refuse(f, Reason::out_of_range, v);
            message += " is out of range (accepted: ";
            append_range(message, r);
            message += ")";
            return false;
        }
        return true;
    }

    bool sex(int& code) {
        const Value& v = request_.values[static_cast<size_t>(Field::sex)];
        code = v.kind == Value::Kind::boolean ? 0
#if QUORIN_REPORT_NO_TEXT
               : v.kind == Value::Kind::text ? 0
#else
               : v.kind == Value::Kind::text ? sex_code_of(v.text)
#endif
               : v.number == 1.0 ? 1
               : v.number == 2.0 ? 2
                                 : 0;
        if (code == 0) {
            refuse(Field::sex, Reason::not_a_sex, v) += " is not male, female, m, f, 1 or 2";
            return false;
        }
        return true;
    }

    // "missing --age".
    void missing(Field f) {
        Message& message =
            outcome_.refusals.add(f, Reason::missing, no_figure, 1u << static_cast<unsigned>(f))
                .message;
        message += "missing ";
        message += label(f);
    }

    text_view label(Field f) const { return label_of(request_, f); }

private:
    const Request& request_;
    Outcome& outcome_;
};

// What is impossible about figure f's value x ("below 0", "more than the
// weight"), or nullptr when a person can have it.
const char* impossible(const Figure& f, double x, double weight) {
    switch (f.possible) {
        case Possible::rate:
            return !(x >= 0.0) ? "below 0" : x > 100.0 ? "above 100" : nullptr;
        case Possible::mass:
            return !(x >= 0.0) ? "below 0" : x > weight ? "more than the weight" : nullptr;
        case Possible::not_negative:
            return !(x >= 0.0) ? "below 0" : nullptr;
        case Possible::bmi:
        case Possible::any:
            break;
    }
    return nullptr;
}

// The request as the core reads it: each text without its blanks, and
// what counts as absent made absent.
Request as_read(const Request& given) {
    Request request = given;
    for (Value& v : request.values) {
        if (v.kind == Value::Kind::text) {
#if !QUORIN_REPORT_NO_TEXT
            v.text = without_blanks(v.text);
#endif
            if (v.text.empty()) {
                v = Value{};
            }
        } else if (v.kind == Value::Kind::number && request.nan_absent && isnan(v.number)) {
            v = Value{};
        }
    }
    return request;
}

}  // namespace

text_view mark_name(Mark mark) {
    switch (mark) {
        case Mark::age_gate:
            return "age_gate";
        case Mark::lower_bound:
            return "lower_bound";
        case Mark::upper_bound:
            return "upper_bound";
        case Mark::none:
            break;
    }
    return "";
}

text_view reason_name(Reason reason) {
    constexpr text_view names[reason_count] = {
        "missing",   "not_a_sex",    "not_a_number",    "not_whole",         "decimal_comma",
        "underflow", "out_of_range", "implausible_bmi", "impossible_figure",
    };
    return names[static_cast<size_t>(reason)];
}

double bound_value(const Bound& b, const Measurement& m) {
    switch (b.kind) {
        case BoundKind::of_weight:
            return b.number * m.weight_kg;
        case BoundKind::age_plus:
            return m.age + b.number;  // in double: no int overflow
        case BoundKind::number:
            break;
    }
    return b.number;
}

const Bound* bound_met(const Bound* bounds, size_t count, double x, const Measurement& m) {
    for (size_t i = 0; i < count; ++i) {
        if (x == bound_value(bounds[i], m)) {
            return &bounds[i];
        }
    }
    return nullptr;
}

Report compute_report(const Measurement& m) {
    Report r;
    run_chain(m, r.values);
    for (size_t i = 0; i < figure_count; ++i) {
        r.marks[i] = own_mark(figures[i], r.values[i], m);
    }
    if (!m.has_impedance) {
        constexpr unsigned impedance = 1u << static_cast<unsigned>(Field::impedance_ohm);
        for (size_t i = 0; i < figure_count; ++i) {
            if ((figures[i].inputs & impedance) != 0) {
                r.values[i] = static_cast<double>(NAN);
                r.marks[i] = Mark::none;
            }
        }
    }
    // A mass carries the mark of the rate it is worked out from (the rates
    // come before their masses, and carry no mark of another).
    for (size_t i = 0; i < figure_count; ++i) {
        if (figures[i].from_rate != no_figure && r.marks[i] == Mark::none) {
            r.marks[i] = r.marks[figures[i].from_rate];
        }
    }
    return r;
}

void append_range(Message& out, const FieldInfo& f) {
    if (!f.low_included) {
        out += "above ";
    }
    append_number(out, f.low);
    out += f.low_included ? " to " : ", at most ";
    append_number(out, f.high);
    out += " ";
    out += f.unit;
    if (f.integer) {
        out += ", whole numbers";
    }
}

bool read_input(const Request& given, Field field, double& x, Refusal& refusal) {
    const Request request = as_read(given);
    Outcome outcome;
    Reader reader(request, outcome);
    if (request.values[static_cast<size_t>(field)].kind == Value::Kind::absent) {
        reader.missing(field);
    } else if (reader.number(field, x)) {
        return true;
    }
    refusal = outcome.refusals.front();
    return false;
}

Outcome run(const Request& given) {
    const Request request = as_read(given);
    Outcome outcome;
    Reader reader(request, outcome);
    Measurement& m = outcome.measurement;
    for (const FieldInfo& f : fields) {
        const Value& v = request.values[static_cast<size_t>(f.id)];
        if (v.kind == Value::Kind::absent) {
            if (f.id == Field::impedance_ohm && request.impedance_optional) {
                m.has_impedance = false;
            } else if (f.has_default) {
                m.hydration_pct = request.hydration_default;
            } else {
                reader.missing(f.id);
            }
            continue;
        }
        if (f.id == Field::sex) {
            reader.sex(m.sex_code);
            continue;
        }
        double x = 0.0;
        if (!reader.number(f.id, x)) {
            continue;
        }
        switch (f.id) {
            case Field::age:
                m.age = static_cast<int>(x);
                break;
            case Field::height_cm:
                m.height_cm = static_cast<int>(x);
                break;
            case Field::weight_kg:
                m.weight_kg = x;
                break;
            case Field::impedance_ohm:
                m.impedance_ohm = static_cast<int>(x);
                break;
            case Field::hydration_pct:
                m.hydration_pct = x;
                break;
            case Field::sex:
                break;
        }
    }
    if (!outcome.refusals.empty()) {
        return outcome;
    }

    // Each input is in its range; together they must still make a person.
    outcome.report = compute_report(m);
    const Report& r = outcome.report;
    const double index = r.values[bmi];
    if (!(index >= 5.0 && index <= 250.0)) {
        const unsigned check = figures[bmi].inputs;
        Message& message =
            outcome.refusals.add(first_of(check), Reason::implausible_bmi, bmi, check).message;
        message += "the body-mass index of these height and weight is ";
        append_number(message, index);
        message += ", outside 5 to 250: check ";
        append_inputs(message, check, request);
        return outcome;
    }
    for (size_t i = 0; i < figure_count; ++i) {
        const Figure& f = figures[i];
        if (!m.has_impedance && isnan(r.values[i])) {
            continue;  // not made: it needs the impedance
        }
        // "fat mass comes out at 80.5 kg, more than the weight, which no
        // person has: check ..."
        if (const char* why = impossible(f, r.values[i], m.weight_kg)) {
            Message& message =
                outcome.refusals.add(first_of(f.inputs), Reason::impossible_figure, i, f.inputs)
                    .message;
            message += f.label;
            message += " comes out at ";
            append_number(message, r.values[i]);
            message += " ";
            message += f.unit;
            message += ", ";
            message += why;
            message += ", which no person has: check ";
            append_inputs(message, f.inputs, request);
        }
    }
    outcome.accepted = outcome.refusals.empty();
    outcome.without_impedance = outcome.accepted && !m.has_impedance;
    return outcome;
}

}  // namespace quorin_report

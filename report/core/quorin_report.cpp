// The C face of the report core: quorin_report.h's structs to and from
// report.hpp's, and the descriptions of the inputs and figures. Needs no
// C++ runtime; the text of a report is quorin_report_text.cpp's.
#include "quorin_report.h"

#include "c_face.hpp"
#include "report.hpp"

namespace {

using namespace quorin_report;
using quorin_report::c_face::c_text;
using quorin_report::c_face::valid_field;
using quorin_report::c_face::valid_figure;

// Every slot and flag of the C request is read here, so the request must have been fully
// initialised. An entry whose kind is none of the three tested below keeps the Value a new Request
// starts with, which makes an unknown kind behave like QUORIN_ABSENT.
Request request_of(const quorin_request& request) {
    Request r;
    for (size_t i = 0; i < field_count; ++i) {
        const quorin_label& label = request.labels[i];
        // A null label leaves the new Request's own label in place. A label that is given goes by
        // its length, so it needs no terminating NUL.
        if (label.text != nullptr) {
            r.labels[i] = text_view(label.text, label.length);
        }
        const quorin_value& v = request.values[i];
        if (v.kind == QUORIN_NUMBER) {
            r.values[i] = Value::of_number(v.number);
        } else if (v.kind == QUORIN_BOOLEAN) {
            // A boolean travels in the number member, where quorin_set_boolean puts 1.0 or 0.0;
            // anything other than zero reads as true.
            r.values[i] = Value::of_boolean(v.number != 0.0);
        } else if (v.kind == QUORIN_TEXT) {
            // Null text becomes an empty text whatever length says. It still counts as text given,
            // not as an absent value.
            r.values[i] = Value::of_text(
                text_view(v.text == nullptr ? "" : v.text, v.text == nullptr ? 0 : v.length));
        }
    }
    // The range is checked before the cast, so Naming never gets a value without an enumerator: -1
    // or naming_count, for example, falls back to json.
    r.naming = request.naming >= 0 && request.naming < static_cast<int>(naming_count)
                   ? static_cast<Naming>(request.naming)
                   : Naming::json;
    r.decimal_comma = request.decimal_comma != 0;
    r.comma_hint = request.comma_hint != 0;
    r.nan_absent = request.nan_absent != 0;
    r.impedance_optional = request.impedance_optional != 0;
    r.weight_in_pounds = request.weight_in_pounds != 0;
    return r;
}

// The refusals' codes, as a quorin_result and a quorin_codes hold them.
template <typename Result>
void give_refusals(const Outcome& outcome, Result& out) {
    // The count is capped at the room of the C array, so the loop cannot write past out.refusals.
    // Messages are not handled here: quorin_report_run copies them itself, and quorin_report_codes
    // passes none on.
    const size_t count =
        outcome.refusals.size() < QUORIN_REFUSAL_MAX ? outcome.refusals.size() : QUORIN_REFUSAL_MAX;
    out.refusal_count = static_cast<int>(count);
    for (size_t i = 0; i < count; ++i) {
        const Refusal& from = outcome.refusals[i];
        auto& to = out.refusals[i];
        to.field = static_cast<int>(from.field);
        to.reason = static_cast<int>(from.reason);
        // -1 marks a refusal that concerns no figure, because 0 is already the index of a real
        // one.
        to.figure = from.figure == no_figure ? -1 : static_cast<int>(from.figure);
        to.check = from.check;
    }
}

}  // namespace

// A null report leaves the figures and marks zeroed, so a caller has to look at accepted before
// taking a 0 for a result. The refusals stay empty too, until give_refusals fills them.
quorin_result quorin_report::result_of(const Measurement& m, const Report* report, bool accepted) {
    quorin_result out{};
    out.accepted = accepted ? 1 : 0;
    out.without_impedance = accepted && !m.has_impedance ? 1 : 0;
    out.sex_code = m.sex_code;
    out.age = m.age;
    out.height_cm = m.height_cm;
    out.weight_kg = m.weight_kg;
    out.impedance_ohm = m.impedance_ohm;
    out.hydration_pct = m.hydration_pct;
    for (size_t i = 0; report != nullptr && i < figure_count; ++i) {
        out.figures[i] = report->values[i];
        out.marks[i] = static_cast<int>(report->marks[i]);
    }
    return out;
}

// The C face's enums are the core's, value for value.
using quorin_report::c_face::same_id;
// The field numbers are cast straight between int and Field in both directions, which is right
// only while these pairs agree.
static_assert(same_id(QUORIN_SEX, Field::sex) && same_id(QUORIN_AGE, Field::age) &&
                  same_id(QUORIN_HEIGHT_CM, Field::height_cm) &&
                  same_id(QUORIN_WEIGHT_KG, Field::weight_kg) &&
                  same_id(QUORIN_IMPEDANCE_OHM, Field::impedance_ohm) &&
                  same_id(QUORIN_HYDRATION_PCT, Field::hydration_pct),
              "enum quorin_field is Field");
// The last condition ties the end of the C list to naming_count, the limit that request_of and
// quorin_field_name test a naming against before casting it.
static_assert(same_id(QUORIN_NAMING_JSON, Naming::json) &&
                  same_id(QUORIN_NAMING_OPTION, Naming::option) &&
                  same_id(QUORIN_NAMING_COLUMN, Naming::column) &&
                  same_id(QUORIN_NAMING_JS, Naming::js) &&
                  same_id(QUORIN_NAMING_PYTHON, Naming::python) &&
                  QUORIN_NAMING_PYTHON + 1 == naming_count,
              "enum quorin_naming is Naming");
static_assert(same_id(QUORIN_MISSING, Reason::missing) &&
                  same_id(QUORIN_NOT_A_SEX, Reason::not_a_sex) &&
                  same_id(QUORIN_NOT_A_NUMBER, Reason::not_a_number) &&
                  same_id(QUORIN_NOT_WHOLE, Reason::not_whole) &&
                  same_id(QUORIN_DECIMAL_COMMA, Reason::decimal_comma) &&
                  same_id(QUORIN_UNDERFLOW, Reason::underflow) &&
                  same_id(QUORIN_OUT_OF_RANGE, Reason::out_of_range) &&
                  same_id(QUORIN_IMPLAUSIBLE_BMI, Reason::implausible_bmi) &&
                  same_id(QUORIN_IMPOSSIBLE_FIGURE, Reason::impossible_figure),
              "enum quorin_reason is Reason");
// quorin_mark_name takes QUORIN_MARK_UPPER as the highest mark, so a mark added after it needs
// that bound moved as well.
static_assert(same_id(QUORIN_MARK_NONE, Mark::none) &&
                  same_id(QUORIN_MARK_AGE_GATE, Mark::age_gate) &&
                  same_id(QUORIN_MARK_LOWER, Mark::lower_bound) &&
                  same_id(QUORIN_MARK_UPPER, Mark::upper_bound),
              "enum quorin_mark is Mark");
static_assert(same_id(QUORIN_ABSENT, Value::Kind::absent) &&
                  same_id(QUORIN_NUMBER, Value::Kind::number) &&
                  same_id(QUORIN_TEXT, Value::Kind::text) &&
                  same_id(QUORIN_BOOLEAN, Value::Kind::boolean),
              "enum quorin_value_kind is Value::Kind");
// The loops here run to the core's counts while indexing the C structs, so this and the next
// assertion keep both sides in step.
static_assert(QUORIN_FIELD_COUNT == field_count, "the C face lists every input");
static_assert(QUORIN_FIGURE_COUNT == figure_count, "the C face lists every figure");
// With one refusal at most for each input and each figure, the cap in give_refusals drops nothing.
static_assert(QUORIN_REFUSAL_MAX >= field_count + figure_count, "room for every refusal");
static_assert(QUORIN_IMPOSSIBLE_FIGURE + 1 == reason_count, "the C face lists every reason");

extern "C" {

// To be called before the setters: each of them writes a single slot, while a run reads all slots
// and all flags.
void quorin_request_init(quorin_request* request) { *request = quorin_request{}; }

// A field outside the range is ignored without a sign to the caller. The whole value is replaced,
// kind included, so the last setter called for a field wins.
void quorin_set_number(quorin_request* request, int field, double number) {
    if (valid_field(field)) {
        request->values[field] = {QUORIN_NUMBER, number, nullptr, 0};
    }
}

// Only the pointer is stored, so the text must stay alive and unchanged until the request has been
// run.
void quorin_set_text(quorin_request* request, int field, const char* text, size_t length) {
    if (valid_field(field)) {
        request->values[field] = {QUORIN_TEXT, 0.0, text, length};
    }
}

void quorin_set_boolean(quorin_request* request, int field, int value) {
    if (valid_field(field)) {
        request->values[field] = {QUORIN_BOOLEAN, value != 0 ? 1.0 : 0.0, nullptr, 0};
    }
}

// The label is kept as a pointer too and must outlive the run. Passing null takes an earlier label
// back.
void quorin_set_label(quorin_request* request, int field, const char* text, size_t length) {
    if (valid_field(field)) {
        request->labels[field] = {text, text == nullptr ? 0 : length};
    }
}

// Neither pointer may be null. The order of the steps matters: result_of's value overwrites the
// whole result, so the refusals and then their messages have to be filled in after it.
int quorin_report_run(const quorin_request* request, quorin_result* result) {
    const Outcome outcome = run(request_of(*request));
    quorin_result& out = *result;
    out = result_of(outcome.measurement, outcome.accepted ? &outcome.report : nullptr,
                    outcome.accepted);
    give_refusals(outcome, out);
    for (int i = 0; i < out.refusal_count; ++i) {
        const Message& from = outcome.refusals[static_cast<size_t>(i)].message;
        char* const to = out.refusals[i].message;
        // One byte of the room is held back for the NUL.
        size_t length = from.size() < QUORIN_MESSAGE_MAX - 1 ? from.size() : QUORIN_MESSAGE_MAX - 1;
        // Only a message that is really cut is stepped back; for one that fits, the byte at length
        // would lie past its text. If the cut falls between the two bytes of "é" (c3 a9), the byte
        // at length is a9, so length drops by one and c3 is left out as well.
        while (length > 0 && length < from.size() &&
               (static_cast<unsigned char>(from.data()[length]) & 0xc0) == 0x80) {
            --length;  // never cut inside a UTF-8 character
        }
        for (size_t k = 0; k < length; ++k) {
            to[k] = from.data()[k];
        }
        to[length] = '\0';
    }
    return out.accepted;
}

// Makes the same run as quorin_report_run but hands back neither the measurement nor the messages,
// for a caller that needs only figures, marks and codes.
int quorin_report_codes(const quorin_request* request, quorin_codes* codes) {
    const Outcome outcome = run(request_of(*request));
    quorin_codes& out = *codes;
    out = quorin_codes{};
    out.accepted = outcome.accepted ? 1 : 0;
    out.without_impedance = outcome.without_impedance ? 1 : 0;
    // A refused request skips this loop, so its figures and marks stay zeroed.
    for (size_t i = 0; outcome.accepted && i < figure_count; ++i) {
        out.figures[i] = outcome.report.values[i];
        out.marks[i] = static_cast<int>(outcome.report.marks[i]);
    }
    give_refusals(outcome, out);
    return out.accepted;
}

const char* quorin_figure_key(int figure) {
    return valid_figure(figure) ? c_text(figures[figure].key) : nullptr;
}

const char* quorin_figure_label(int figure) {
    return valid_figure(figure) ? c_text(figures[figure].label) : nullptr;
}

const char* quorin_figure_unit(int figure) {
    return valid_figure(figure) ? c_text(figures[figure].unit) : nullptr;
}

// -1 stands for an invalid figure, since 0 is a proper number of decimals.
int quorin_figure_decimals(int figure) {
    return valid_figure(figure) ? figures[figure].decimals : -1;
}

// There are three answers, and the -1 for an invalid figure counts as true in a C condition, so
// compare the result with 1.
int quorin_figure_is_int(int figure) {
    return valid_figure(figure) ? (figures[figure].integer ? 1 : 0) : -1;
}

// Both numbers are checked before they are cast, and either one out of range gives nullptr.
const char* quorin_field_name(int field, int naming) {
    if (!valid_field(field) || naming < 0 || naming >= static_cast<int>(naming_count)) {
        return nullptr;
    }
    return c_text(name_of(static_cast<Field>(field), static_cast<Naming>(naming)));
}

const char* quorin_reason_name(int reason) {
    if (reason < 0 || reason >= static_cast<int>(reason_count)) {
        return nullptr;
    }
    return c_text(reason_name(static_cast<Reason>(reason)));
}

const char* quorin_mark_name(int mark) {
    if (mark < 0 || mark > QUORIN_MARK_UPPER) {
        return nullptr;
    }
    return c_text(mark_name(static_cast<Mark>(mark)));
}

}  // extern "C"

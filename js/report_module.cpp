// The JavaScript package's way into the report core: the C face
// (quorin_report.h) with every struct kept inside the module, so that
// report.js passes plain numbers and byte offsets and reads plain values
// back. Marshalling only: every rule is the core's.
#include <cstdlib>
#include <cstring>

#include "quorin_report.h"

namespace {

// One request and its result, reused from call to call (the module runs
// on one thread).
quorin_request request;
quorin_result result;
char text[8192];  // the last table, shown value or note

const char* kept(size_t length) {
    return length < sizeof text ? text : "";
}

}  // namespace

extern "C" {

void* qr_alloc(size_t bytes) {
    return std::malloc(bytes);
}

void qr_free(void* p) {
    std::free(p);
}

void qr_begin(int naming) {
    quorin_request_init(&request);
    request.naming = naming;
}

void qr_set_number(int field, double number) {
    quorin_set_number(&request, field, number);
}

void qr_set_text(int field, const char* bytes, size_t length) {
    quorin_set_text(&request, field, bytes, length);
}

int qr_run() {
    return quorin_report_run(&request, &result);
}

double qr_figure(int i) {
    return i >= 0 && i < QUORIN_FIGURE_COUNT ? result.figures[i] : 0.0;
}

int qr_mark(int i) {
    return i >= 0 && i < QUORIN_FIGURE_COUNT ? result.marks[i] : 0;
}

// The inputs as read, by field (an int input exactly).
double qr_input(int field) {
    switch (field) {
        case QUORIN_SEX:
            return result.sex_code;
        case QUORIN_AGE:
            return result.age;
        case QUORIN_HEIGHT_CM:
            return result.height_cm;
        case QUORIN_WEIGHT_KG:
            return result.weight_kg;
        case QUORIN_IMPEDANCE_OHM:
            return result.impedance_ohm;
        default:
            return result.hydration_pct;
    }
}

int qr_refusal_count() {
    return result.refusal_count;
}

int qr_refusal_field(int i) {
    return result.refusals[i].field;
}

int qr_refusal_reason(int i) {
    return result.refusals[i].reason;
}

int qr_refusal_figure(int i) {
    return result.refusals[i].figure;
}

const char* qr_refusal_message(int i) {
    return result.refusals[i].message;
}

const char* qr_table() {
    return kept(quorin_report_table(&result, text, sizeof text));
}

const char* qr_shown(int figure) {
    return kept(quorin_report_shown(&result, figure, text, sizeof text));
}

const char* qr_note(int figure) {
    return kept(quorin_report_note(&result, figure, text, sizeof text));
}

}  // extern "C"

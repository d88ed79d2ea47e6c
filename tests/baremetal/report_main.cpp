// The report without text on the board: the shared report cases a firmware
// can give as numbers (report_cases.py), each through quorin_report_codes,
// with every figure's bits and mark or every refusal's input, figure and
// reason as every host gives them; then the most stack one report took,
// measured as the vector program measures an export's.
#include <stdint.h>
#include <string.h>

#include "quorin_report.h"
#include "semihosting.hpp"
#include "stack_depth.hpp"

namespace {

struct Given {
    int present;
    uint64_t bits;
};

struct Refused {
    int field;
    int figure;
    int reason;
};

struct Case {
    const char* name;
    Given input[QUORIN_FIELD_COUNT];
    int accepted;
    uint64_t figures[QUORIN_FIGURE_COUNT];
    int marks[QUORIN_FIGURE_COUNT];
    int refusal_count;
    Refused refusals[QUORIN_REFUSAL_MAX];
};

const Case cases[] = {
#include "report_cases.inc"
};

uint64_t bits_of(double x) {
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

double double_of(uint64_t b) {
    double x;
    memcpy(&x, &b, sizeof x);
    return x;
}

constexpr uintptr_t stack_window = 4096;  // bytes looked at below the caller

quorin_codes codes;  // in .bss: what a firmware keeps where it likes

// The report of one request into codes, and how deep its stack went
// (stack_depth.hpp).
__attribute__((noinline)) uintptr_t report(const quorin_request& request) {
    uintptr_t depth = 0;
    stack_depth::measure(stack_window, depth, [&] { quorin_report_codes(&request, &codes); });
    return depth;
}

bool agrees(const Case& c) {
    if (codes.accepted != c.accepted) {
        return false;
    }
    if (c.accepted) {
        for (int i = 0; i < QUORIN_FIGURE_COUNT; ++i) {
            if (bits_of(codes.figures[i]) != c.figures[i] || codes.marks[i] != c.marks[i]) {
                return false;
            }
        }
        return codes.refusal_count == 0;
    }
    if (codes.refusal_count != c.refusal_count) {
        return false;
    }
    for (int i = 0; i < c.refusal_count; ++i) {
        const quorin_refusal_code& r = codes.refusals[i];
        const Refused& e = c.refusals[i];
        if (r.reason != e.reason || (e.figure >= 0 ? r.figure != e.figure : r.field != e.field)) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int quorin_test() {
    unsigned agreeing = 0;
    uintptr_t deepest = 0;
    for (const Case& c : cases) {
        quorin_request request;
        quorin_request_init(&request);
        for (int f = 0; f < QUORIN_FIELD_COUNT; ++f) {
            if (c.input[f].present) {
                quorin_set_number(&request, f, double_of(c.input[f].bits));
            }
        }
        const uintptr_t depth = report(request);
        deepest = depth > deepest ? depth : deepest;
        if (agrees(c)) {
            ++agreeing;
        } else {
            semihosting::write("differs: ");
            semihosting::write(c.name);
            semihosting::write("\n");
        }
    }
    const unsigned count = sizeof cases / sizeof cases[0];
    semihosting::write("report: ");
    semihosting::write_unsigned(count);
    semihosting::write(" cases, ");
    semihosting::write_unsigned(agreeing);
    semihosting::write(" as every host gives them\nstack of one report: ");
    semihosting::write_unsigned(deepest);
    semihosting::write(deepest >= stack_window ? " bytes or more\n" : " bytes\n");
    return agreeing == count && deepest < stack_window ? 0 : 1;
}

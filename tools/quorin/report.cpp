/*
 * Computes every figure for one measurement and tells which are an age-gate default or sit on a
 * bound. compute_report runs the generated chain into the values, then mark_of compares each value
 * with its row in figures. The input helpers use a Quantity as the index into ranges, so the enum
 * and that table must keep the same order. Callers use in_range before set_input, and
 * implausible_input before compute_report.
 */
#include "report.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>

#include "algorithm-quorin.h"

namespace quorin_tool {

namespace {

// The figures of report.json, each passed on at full precision; the chain
// itself is generated from the file.
void run_chain(const Measurement& m, double* out) {
#include "report_chain.inc"
}

// The comparison is exact: a value merely near a bound is not on it, and a weight-based bound
// matches only if the library's product rounds to the same double. NaN matches nothing.
bool on_any(const Bound* bounds, std::size_t count, double x, const Measurement& m) {
    for (std::size_t i = 0; i < count; ++i) {
        if (x == bound_value(bounds[i], m)) {
            return true;
        }
    }
    return false;
}

// The gate includes its own age: with a gate_age of 17, age 17 is marked age_gate even if the
// default equals a bound, and 18 goes on to the bounds.
Mark mark_of(const Figure& f, double x, const Measurement& m) {
    if (f.gated && m.age <= f.gate_age) {
        return Mark::age_gate;
    }
    if (on_any(f.lower, f.lower_count, x, m)) {
        return Mark::lower_bound;
    }
    if (on_any(f.upper, f.upper_count, x, m)) {
        return Mark::upper_bound;
    }
    return Mark::none;
}

}  // namespace

const Range& range_of(Quantity q) {
    return ranges[static_cast<std::size_t>(q)];
}

double input_value(const Measurement& m, Quantity q) {
    switch (q) {
#define QUORIN_GET(name, type) \
    case Quantity::name:       \
        return m.name;
        QUORIN_RANGED_INPUTS(QUORIN_GET)
#undef QUORIN_GET
    }
    // NaN fails in_range, so an unlisted quantity counts as implausible instead of passing.
    return std::nan("");
}

namespace {

// Whether x converts to T without leaving its range (NaN never does).
template <typename T>
bool fits(double x) {
    // Casting a double outside int's range is undefined, so this must come before the cast. For a
    // 32-bit int, 2147483647.0 fits and 2147483647.5 does not.
    return std::is_same<T, double>::value ||
           (x >= std::numeric_limits<T>::min() && x <= std::numeric_limits<T>::max());
}

}  // namespace

bool set_input(Measurement& m, Quantity q, double x) {
    switch (q) {
#define QUORIN_SET(name, type)             \
    case Quantity::name:                   \
        if (!fits<type>(x)) {              \
            return false;                  \
        }                                  \
        m.name = static_cast<type>(x);     \
        return true;
        QUORIN_RANGED_INPUTS(QUORIN_SET)
#undef QUORIN_SET
    }
    return false;
}

bool in_range(const Range& r, double x) {
    // Written so that NaN fails every test.
    const bool above_low = r.low_included ? x >= r.low : x > r.low;
    return above_low && x <= r.high && (!r.integer || std::floor(x) == x);
}

const Range* implausible_input(const Measurement& m) {
    for (std::size_t i = 0; i < range_count; ++i) {
        if (!in_range(ranges[i], input_value(m, static_cast<Quantity>(i)))) {
            return &ranges[i];
        }
    }
    return nullptr;
}

std::string range_text(const Range& r) {
    const auto number = [](double x) {
        // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of
        // room.
        char text[32];
        return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
    };
    const std::string unit = " " + std::string(r.unit) + (r.integer ? ", whole numbers" : "");
    if (r.low_included) {
        return number(r.low) + " to " + number(r.high) + unit;
    }
    return "above " + number(r.low) + ", at most " + number(r.high) + unit;
}

std::string_view mark_name(Mark mark) {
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

Report compute_report(const Measurement& m) {
    // The arrays start uninitialised; the chain must write each value before the loop reads it.
    Report r;
    run_chain(m, r.values);
    for (std::size_t i = 0; i < figure_count; ++i) {
        r.marks[i] = mark_of(figures[i], r.values[i], m);
    }
    return r;
}

}  // namespace quorin_tool

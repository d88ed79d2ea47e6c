// libFuzzer target: turns arbitrary bytes into the arguments of one of the
// figures and checks what holds for every input, whatever it is:
//   - a repeated call gives the same bits;
//   - a gated age returns the default exactly;
//   - another sex code returns the default after the function's bounds;
//   - every other result lies within the figure's bounds, or is NaN where a
//     NaN may pass the bounds; the int figures stay in their ranges.
// A broken property prints the call and aborts, which libFuzzer reports as a
// crash and saves the input.
//
//   build/fuzz/fuzz/figures_fuzzer -max_total_time=60 <corpus dir>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <tuple>

#include "algorithm-quorin.h"
#include "bit_pattern.hpp"

namespace {

// The figures of src/exports.list, in its order; the switch below has a case
// for each (the compiler warns about one left out).
#define QUORIN_EXPORT(result, name, ...) name,
enum class Figure {
#include "quorin_exports.inc"
    // Stays last so that its value is the number of figures: the list's names count up from 0, and
    // Arguments::figure() draws below this one.
    count
};
#undef QUORIN_EXPORT

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

using quorin_test::bits_of;

// Compares patterns, not values: with == a NaN result would differ from itself, and 0.0 would pass
// for -0.0. The int overload lets Call and the gate checks treat both result types alike.
bool same_bits(double a, double b) { return bits_of(a) == bits_of(b); }
bool same_bits(int a, int b) { return a == b; }

std::string show(int x) { return std::to_string(x); }

std::string show(double x) { return quorin_test::describe(x); }

bool is_sex_code(int sex) { return sex == 1 || sex == 2; }
// Both ends belong to the range. A NaN r fails both comparisons and gives false, so a caller that
// accepts NaN has to test for it first.
bool within(double r, double low, double high) { return r >= low && r <= high; }

// One call of a figure, made twice; check() aborts with the call spelled out
// when a property does not hold.
template <typename Result, typename... Args>
class Call {
public:
    // The first call happens in the initializer list, the second inside check(). Members are
    // initialized in the order they are declared, so name_, args_ and result_ are all set before
    // check() may have to print them.
    Call(const char* name, Result (*figure)(Args...), Args... args)
        : name_(name), args_(args...), result_(figure(args...)) {
        check(same_bits(result_, figure(args...)), "a repeated call gives the same bits");
    }

    Result result() const { return result_; }

    // A property that holds costs only the test; the text is built on failure. For a height of 175
    // it starts as "getHeight(", gains "175" and closes with ") = " and the first call's result.
    // The message goes out before abort(), which does not return.
    void check(bool holds, const char* property) const {
        if (holds) {
            return;
        }
        std::string text = std::string(name_) + '(';
        std::apply(
            [&text](auto... a) {
                // Empty before the first argument and ", " from then on, since the comma fold runs
                // left to right: 30 and 1 become "30, 1". show() picks its overload by each
                // argument's type.
                const char* separator = "";
                ((text += separator + show(a), separator = ", "), ...);
            },
            args_);
        text += ") = " + show(result_);
        std::fprintf(stderr, "figures_fuzzer: broken property: %s\n  %s\n", property, text.c_str());
        std::abort();
    }

private:
    const char* name_;
    // Copies of the arguments, kept because later checks in fuzz_one may fail long after the call
    // was made.
    std::tuple<Args...> args_;
    Result result_;
};

// Args is deduced twice, from the function pointer and from the values, and both must agree: an
// int passed for a double parameter does not compile instead of being converted silently.
template <typename Result, typename... Args>
Call<Result, Args...> call(const char* name, Result (*figure)(Args...), Args... args) {
    return Call<Result, Args...>(name, figure, args...);
}

// Each argument is a value a host could pass, one of the awkward values
// (gates, int limits, zero, infinities, NaN, denormals), or any bit pattern.
class Arguments {
public:
    // The provider reads the caller's bytes in place, so data must outlive this object. Once they
    // run out, ranged draws return their lower end, so an empty input still makes a complete call:
    // the first figure of the list with low values.
    Arguments(const std::uint8_t* data, std::size_t size) : in_(data, size) {}

    Figure figure() {
        // The upper end is count - 1, so the sentinel itself is never drawn.
        return static_cast<Figure>(
            in_.ConsumeIntegralInRange(0, static_cast<int>(Figure::count) - 1));
    }

    int sex() { return whole(1, 2, {0, 3, -1, INT_MIN, INT_MAX}); }
    // The awkward ages hold both sides of the gates checked below: 4 and 5, 9 and 10, 14 and 15,
    // 17 and 18. Near the top, INT_MAX - 10 is the last age to which ten years can be added within
    // int; INT_MAX - 9 is the first that overflows.
    int age() {
        return whole(
            0, 100,
            {INT_MIN, -1, 0, 4, 5, 9, 10, 14, 15, 16, 17, 18, INT_MAX - 10, INT_MAX - 9, INT_MAX});
    }
    int impedance() { return whole(100, 1200, {INT_MIN, -1, 0, 1, 29, 30, INT_MAX}); }
    int height_cm() { return whole(50, 250, {INT_MIN, -1, 0, INT_MAX}); }

    // Half of the draws are plain values in [low, high], a quarter come from the table and a
    // quarter are raw bits. The plain range works in hundredths, so low * 100 and high * 100 must
    // fit in int.
    double measure(int low, int high) {
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0:
            case 1:  // two decimals, as typed in
                // Dividing a whole number by 100.0 gives the double nearest to the two-decimal
                // figure: 17555 becomes the same bits as the literal 175.55.
                return in_.ConsumeIntegralInRange(low * 100, high * 100) / 100.0;
            case 2: {
                // clang-format off
                static constexpr double awkward[] = {
                    0.0,   -0.0,    1.0,      -1.0,     inf,     -inf,    nan,    1e300,
                    -1e300, 1e-300, 2.2250738585072014e-308, 1e-310, 5e-324,
                    std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
                // clang-format on
                return awkward[in_.ConsumeIntegralInRange<std::size_t>(0, std::size(awkward) - 1)];
            }
            default: {
                // Any of the 2^64 patterns, so NaNs with odd payloads, infinities and denormals
                // turn up here too.
                const auto bits = in_.ConsumeIntegral<std::uint64_t>();
                double x = 0;
                std::memcpy(&x, &bits, sizeof x);
                return x;
            }
        }
    }

private:
    // Splits its draws as measure() does. The awkward list must not be empty: size() - 1 would
    // wrap round to the largest size_t and the index would leave the list.
    int whole(int low, int high, std::initializer_list<int> awkward) {
        switch (in_.ConsumeIntegralInRange(0, 3)) {
            case 0:
            case 1:
                return in_.ConsumeIntegralInRange(low, high);
            case 2:
                return awkward
                    .begin()[in_.ConsumeIntegralInRange<std::size_t>(0, awkward.size() - 1)];
            default:
                return in_.ConsumeIntegral<int>();
        }
    }

    // Every draw uses up input, so the order of the draws decides what a saved input means.
    // Reordering them, or the entries of an awkward list, turns an old crash file into a different
    // call.
    FuzzedDataProvider in_;
};

// A figure with a gate, a default and bounds [low, high] after its formula.
template <typename C>
void gated_and_bounded(const C& c, int age, int gate, int sex, double fallback, double low,
                       double high) {
    const double r = c.result();
    // The gate comes before the sex code, and its default skips the bounds. With getROM's numbers
    // (gate 9, default 5, bounds 15 to 75), age 9 must give 5 whatever the sex, while age 10 with
    // sex 3 must give 5 raised to 15.
    if (age <= gate) {
        c.check(same_bits(r, fallback), "a gated age returns the default exactly");
    } else if (!is_sex_code(sex)) {
        c.check(same_bits(r, std::min(std::max(fallback, low), high)),
                "another sex code returns the default after the bounds");
    } else {
        c.check(std::isnan(r) || within(r, low, high), "the result stays within its bounds");
    }
}

// Draws the figure first, then its arguments, each in a statement of its own: inside one argument
// list the order of evaluation would be unspecified, and the same input could mean different calls
// under different compilers.
void fuzz_one(Arguments& in) {
    const Figure figure = in.figure();
    switch (figure) {
        case Figure::getHeight: {
            const int cm = in.height_cm();
            const auto c = call("getHeight", getHeight, cm);
            c.check(std::isfinite(c.result()), "a height is finite");
            // Zero centimetres must give +0.0: the sign test rejects -0.0, which the comparison
            // with 0.0 would let through.
            c.check(std::signbit(c.result()) == (cm < 0) && (c.result() == 0.0) == (cm == 0),
                    "a height has the sign of its centimetres");
            break;
        }
        case Figure::getBMI: {
            const double weight = in.measure(0, 250);
            const double height = in.measure(0, 3);
            const auto c = call("getBMI", getBMI, weight, height);
            // Weights of either zero are left out, as -0.0 == 0.0. For the others signbit also
            // covers a quotient that underflows: it must still carry the weight's sign.
            if (!std::isnan(c.result()) && weight != 0.0) {
                c.check(std::signbit(c.result()) == std::signbit(weight),
                        "a body-mass index has the sign of the weight");
            }
            break;
        }
        case Figure::getBM: {
            const int sex = in.sex();
            const double ignored = in.measure(0, 100);
            const double height = in.measure(0, 3);
            const int age = in.age();
            const int impedance = in.impedance();
            const double mass = in.measure(0, 250);
            const auto c = call("getBM", getBM, sex, ignored, height, age, impedance, mass);
            const double r = c.result();
            c.check(same_bits(r, getBM(sex, -ignored, height, age, impedance, mass)) &&
                        same_bits(r, getBM(sex, nan, height, age, impedance, mass)),
                    "the second argument is never read");
            if (age <= 9) {
                c.check(same_bits(r, 1.0), "a gated age returns the default exactly");
                break;
            }
            if (!is_sex_code(sex)) {
                // Replays the bounds in order, and the floor of 1 has the last word. A mass of 70
                // gives 1.4, below the cap of 10.5; a mass of 5 is capped to 0.75 and then raised
                // to 1. A NaN mass fails every comparison and leaves 1.
                double fallback = 1.0;
                if (0.02 * mass > fallback) fallback = 0.02 * mass;
                if (fallback > 0.15 * mass) fallback = 0.15 * mass;
                if (1.0 > fallback) fallback = 1.0;
                c.check(same_bits(r, fallback),
                        "another sex code returns the default after the bounds");
            }
            c.check(std::isnan(r) || r >= 1.0, "a bone mass is never below 1 kg");
            // A NaN mass has to be skipped: std::max(1.0, NaN) returns its first argument, which
            // would demand a result of at most 1.
            if (!std::isnan(r) && !std::isnan(mass)) {
                c.check(r <= std::max(1.0, 0.15 * mass),
                        "a bone mass above 1 kg is at most 15 % of the mass");
            }
            break;
        }
        case Figure::getROM: {
            const int sex = in.sex();
            const double weight = in.measure(0, 250);
            const double height = in.measure(0, 3);
            const int age = in.age();
            const int impedance = in.impedance();
            const auto c = call("getROM", getROM, sex, weight, height, age, impedance);
            gated_and_bounded(c, age, 9, sex, 5.0, 15.0, 75.0);
            break;
        }
        case Figure::getVWC: {
            const int sex = in.sex();
            const double bmi = in.measure(0, 60);
            const int impedance = in.impedance();
            const int age = in.age();
            const auto c = call("getVWC", getVWC, sex, bmi, impedance, age);
            gated_and_bounded(c, age, 4, sex, 60.0, 20.0, 70.0);
            break;
        }
        case Figure::getVWCOFPC: {
            const double total = in.measure(0, 250);
            const double part = in.measure(0, 250);
            const double percent = in.measure(0, 100);
            const auto c = call("getVWCOFPC", getVWCOFPC, total, part, percent);
            // Comes before the NaN test on purpose of order: a part above the total gives 60 even
            // when percent is NaN. A NaN total or part makes this comparison false and falls
            // through.
            if (part > total) {
                c.check(same_bits(c.result(), 60.0), "a part above the total gives 60");
            } else if (std::isnan(total) || std::isnan(part) || std::isnan(percent)) {
                // Any NaN will do here, whatever its payload; only the repeated call compares
                // bits.
                c.check(std::isnan(c.result()), "a NaN argument gives NaN");
            } else if (total == part && std::isfinite(total) && std::isfinite(percent)) {
                c.check(c.result() == 0.0, "equal total and part give zero");
            }
            break;
        }
        case Figure::getBFR: {
            const int sex = in.sex();
            const double bmi = in.measure(0, 60);
            const int impedance = in.impedance();
            const int age = in.age();
            const auto c = call("getBFR", getBFR, sex, bmi, impedance, age);
            gated_and_bounded(c, age, 9, sex, 5.0, 5.0, 50.0);
            break;
        }
        case Figure::getSFR: {
            const int sex = in.sex();
            const int age = in.age();
            const double fat_rate = in.measure(0, 70);
            const auto c = call("getSFR", getSFR, sex, age, fat_rate);
            // With no upper bound, an infinite result passes; only the floor of 10 is tested.
            gated_and_bounded(c, age, 4, sex, 10.0, 10.0, inf);
            break;
        }
        case Figure::getROSM: {
            const int age = in.age();
            const int sex = in.sex();
            const double muscle_rate = in.measure(0, 90);
            const double ignored = in.measure(0, 100);
            const auto c = call("getROSM", getROSM, age, sex, muscle_rate, ignored);
            c.check(same_bits(c.result(), getROSM(age, sex, muscle_rate, -ignored)) &&
                        same_bits(c.result(), getROSM(age, sex, muscle_rate, nan)),
                    "the fourth argument is never read");
            // Infinite bounds let every double through, so for sex codes 1 and 2 past the gate
            // only the repeated call and the unread argument are tested.
            gated_and_bounded(c, age, 14, sex, 0.0, -inf, inf);
            break;
        }
        case Figure::getPP: {
            const double percent_a = in.measure(0, 70);
            const double percent_b = in.measure(0, 80);
            const double numerator = in.measure(0, 10);
            const double denominator = in.measure(0, 250);
            const int age = in.age();
            const int sex = in.sex();
            const auto c =
                call("getPP", getPP, percent_a, percent_b, numerator, denominator, age, sex);
            gated_and_bounded(c, age, 4, sex, 10.0, 10.0, 50.0);
            break;
        }
        case Figure::getUVI:
        case Figure::getBMR: {
            // Both figures take the same arguments in the same order, so they share the draws and
            // part only at the call.
            const bool visceral = figure == Figure::getUVI;
            const int sex = in.sex();
            const double weight = in.measure(0, 250);
            const double height = in.measure(0, 3);
            const int age = in.age();
            const int impedance = in.impedance();
            if (visceral) {
                const auto c = call("getUVI", getUVI, sex, weight, height, age, impedance);
                c.check(c.result() >= 1 && c.result() <= 20, "a visceral fat index is 1 to 20");
                if (age <= 4 || !is_sex_code(sex)) {
                    c.check(c.result() == 1, "a gated age or another sex code gives 1");
                }
            } else {
                const auto c = call("getBMR", getBMR, sex, weight, height, age, impedance);
                if (age <= 4 || !is_sex_code(sex)) {
                    c.check(c.result() == 0, "a gated age or another sex code gives 0");
                }
            }
            break;
        }
        case Figure::getBodyAge: {
            const int age = in.age();
            const double bmi = in.measure(0, 60);
            const int sex = in.sex();
            const auto c = call("getBodyAge", getBodyAge, age, bmi, sex);
            // Widened so that the limits below are computed without overflow at ages near INT_MAX.
            const long long r = c.result();
            if (age <= 17) {
                c.check(r == age, "a gated age returns the age itself");
            } else if (!is_sex_code(sex)) {
                c.check(r == age - 10LL, "another sex code returns age - 10");
            } else if (std::isnan(bmi)) {
                c.check(r == 0, "a NaN body-mass index gives 0");
            } else {
                // Age 30 allows 20 to 40. At INT_MAX - 9 the upper limit would be INT_MAX + 1, so
                // it is cut to INT_MAX, the largest value the result can have.
                c.check(r >= age - 10LL && r <= std::min<long long>(age + 10LL, INT_MAX),
                        "a body age stays within ten years of the age");
            }
            break;
        }
        // Never drawn; listed in place of a default label, which would silence the compiler's
        // warning about a figure without a case.
        case Figure::count:
            break;
    }
}

}  // namespace

// libFuzzer finds this function by its unmangled name and calls it over and over in one process.
// Arguments is built afresh each time, so no draw carries over to the next input. Returning 0 lets
// the input join the corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Arguments in(data, size);
    fuzz_one(in);
    return 0;
}

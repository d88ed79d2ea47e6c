// One export at a time, one call per benchmark iteration, so the Time
// column reads as nanoseconds per call.
//
//  throughput/<name>: consecutive calls on independent measurements; the
//    processor may overlap them, as it does for a host working through a
//    list of stored measurements.
//  throughput_men_only/<name>: the same on a population of men only. Mixed
//    sexes make the processor mispredict the branch on the sex code in about
//    half of the calls; the difference is what that costs.
//  latency/<name>: each result feeds the next call's argument, so one call
//    cannot start before the previous one has finished. The feed is
//    "argument + result * zero" with a zero the compiler cannot see through:
//    the arguments keep their plausible values and the feed costs one
//    multiply and one add, which latency/feed_only measures on its own.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "algorithm-quorin.h"
#include "measurements.hpp"

namespace {

using quorin_bench::Measurement;
using quorin_bench::men;
using quorin_bench::people;

// The index of the next measurement; the population size is a power of two.
inline std::size_t next(std::size_t i) { return (i + 1) & (quorin_bench::population_size - 1); }

// `arg_of` picks the argument that the latency chain feeds; `call` makes the
// call with that argument in its place and the measurement's other values.
template <typename ArgOf, typename Call>
void throughput_on(const std::vector<Measurement>& all, benchmark::State& state, ArgOf arg_of,
                   Call call) {
    std::size_t i = 0;
    for (auto _ : state) {
        const Measurement& m = all[i];
        benchmark::DoNotOptimize(call(m, arg_of(m)));
        i = next(i);
    }
}

template <typename ArgOf, typename Call>
void throughput(benchmark::State& state, ArgOf arg_of, Call call) {
    throughput_on(people(), state, arg_of, call);
}

template <typename ArgOf, typename Call>
void throughput_men_only(benchmark::State& state, ArgOf arg_of, Call call) {
    throughput_on(men(), state, arg_of, call);
}

template <typename ArgOf, typename Call>
void latency(benchmark::State& state, ArgOf arg_of, Call call) {
    const std::vector<Measurement>& all = people();
    double zero = 0.0;
    benchmark::DoNotOptimize(zero);
    std::size_t i = 0;
    auto arg = arg_of(all[i]);
    for (auto _ : state) {
        const auto result = call(all[i], arg);
        i = next(i);
        const double fed = static_cast<double>(result) * zero;
        arg = static_cast<decltype(arg)>(arg_of(all[i]) + fed);
    }
    benchmark::DoNotOptimize(arg);
}

// The chain of feeds with no call in it.
void feed_only(benchmark::State& state) {
    const std::vector<Measurement>& all = people();
    double zero = 0.0;
    benchmark::DoNotOptimize(zero);
    std::size_t i = 0;
    double arg = all[i].bmi;
    for (auto _ : state) {
        i = next(i);
        arg = all[i].bmi + (arg * zero);
    }
    benchmark::DoNotOptimize(arg);
}

// What each export is fed, by its name in src/exports.list: arg picks the
// argument that the latency chain feeds, call makes the call with x in that
// place and the measurement's other values. An export without its feed
// here does not compile.
namespace feed {
#define QUORIN_FEED(name, arg_of, the_call)                            \
    struct name {                                                      \
        static auto arg(const Measurement& m) { return arg_of; }       \
        template <typename X>                                          \
        static auto call([[maybe_unused]] const Measurement& m, X x) { \
            return ::the_call;                                         \
        }                                                              \
    }
QUORIN_FEED(getHeight, m.height_cm, getHeight(x));
QUORIN_FEED(getBMI, m.weight, getBMI(x, m.height));
QUORIN_FEED(getBM, m.weight, getBM(m.sex, 0.0, m.height, m.age, m.impedance, x));
QUORIN_FEED(getROM, m.weight, getROM(m.sex, x, m.height, m.age, m.impedance));
QUORIN_FEED(getVWC, m.bmi, getVWC(m.sex, x, m.impedance, m.age));
QUORIN_FEED(getVWCOFPC, m.weight, getVWCOFPC(x, m.fat_mass, 73.2));
QUORIN_FEED(getBFR, m.bmi, getBFR(m.sex, x, m.impedance, m.age));
QUORIN_FEED(getSFR, m.fat_rate, getSFR(m.sex, m.age, x));
QUORIN_FEED(getROSM, m.muscle_rate, getROSM(m.age, m.sex, x, 0.0));
QUORIN_FEED(getPP, m.fat_rate, getPP(x, m.water_rate, m.bone_mass, m.weight, m.age, m.sex));
QUORIN_FEED(getUVI, m.weight, getUVI(m.sex, x, m.height, m.age, m.impedance));
QUORIN_FEED(getBMR, m.weight, getBMR(m.sex, x, m.height, m.age, m.impedance));
QUORIN_FEED(getBodyAge, m.bmi, getBodyAge(m.age, x, m.sex));
#undef QUORIN_FEED
}  // namespace feed

// throughput/<name>, throughput_men_only/<name> and latency/<name> for
// every export, in the list's order.
#define QUORIN_EXPORT(result, name, ...)                                                    \
    BENCHMARK_CAPTURE(throughput, name, feed::name::arg,                                    \
                      [](const Measurement& m, auto x) { return feed::name::call(m, x); }); \
    BENCHMARK_CAPTURE(throughput_men_only, name, feed::name::arg,                           \
                      [](const Measurement& m, auto x) { return feed::name::call(m, x); }); \
    BENCHMARK_CAPTURE(latency, name, feed::name::arg,                                       \
                      [](const Measurement& m, auto x) { return feed::name::call(m, x); });
#include "quorin_exports.inc"
#undef QUORIN_EXPORT

BENCHMARK(feed_only)->Name("latency/feed_only");

}  // namespace

// The calls of one whole measurement, in the order a host makes
// them, each result passed on at full precision: one measurement per
// benchmark iteration, on one thread and then on 1, 2, 4, ... threads up to
// the number of processors.
//
// The functions share no state, so the measurements per second should grow
// in proportion to the thread count. With threads, Time is the wall time
// divided by the measurements of all threads together, CPU the processor
// time of one thread per measurement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#include "algorithm-quorin.h"
#include "measurements.hpp"

namespace {

using quorin_bench::Measurement;
using quorin_bench::men;
using quorin_bench::people;

void measure(const Measurement& m) {
    const int sex = m.sex;
    const int age = m.age;
    const int ohm = m.impedance;
    const double kg = m.weight;
    const double height_m = getHeight(m.height_cm);
    const double bmi = getBMI(kg, height_m);
    const double body_fat_rate = getBFR(sex, bmi, ohm, age);
    const double subcutaneous = getSFR(sex, age, body_fat_rate);
    const double body_water_rate = getVWC(sex, bmi, ohm, age);
    const double body_water_kg = getVWCOFPC(kg, (kg * body_fat_rate) / 100.0, 73.2);
    const double muscle_rate = getROM(sex, kg, height_m, age, ohm);
    const double skeletal = getROSM(age, sex, muscle_rate, 0.0);
    const double bone_mass_kg = getBM(sex, 0.0, height_m, age, ohm, kg);
    const double protein = getPP(body_fat_rate, body_water_rate, bone_mass_kg, kg, age, sex);
    const int uvi = getUVI(sex, kg, height_m, age, ohm);
    const int bmr = getBMR(sex, kg, height_m, age, ohm);
    const int body_age = getBodyAge(age, bmi, sex);
    // What the host would keep: the figures it has not passed on.
    benchmark::DoNotOptimize(subcutaneous);
    benchmark::DoNotOptimize(body_water_kg);
    benchmark::DoNotOptimize(skeletal);
    benchmark::DoNotOptimize(protein);
    benchmark::DoNotOptimize(uvi);
    benchmark::DoNotOptimize(bmr);
    benchmark::DoNotOptimize(body_age);
}

void chain(benchmark::State& state, const std::vector<Measurement>& (*population)()) {
    const std::vector<Measurement>& all = population();
    // Threads start at different places of the population.
    std::size_t i = (static_cast<std::size_t>(state.thread_index()) * 97) % all.size();
    for (auto _ : state) {
        measure(all[i]);
        i = (i + 1) & (quorin_bench::population_size - 1);
    }
    state.SetItemsProcessed(state.iterations());
}

int processors() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

BENCHMARK_CAPTURE(chain, chain, people)->Name("measurement/chain");
BENCHMARK_CAPTURE(chain, chain_men_only, men)->Name("measurement/chain_men_only");
BENCHMARK_CAPTURE(chain, threads, people)
    ->Name("measurement/threads")
    ->ThreadRange(1, processors())
    ->UseRealTime();

}  // namespace

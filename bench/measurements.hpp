// A fixed population of plausible measurements, with every intermediate
// figure a host would pass on, so that each call is timed on the arguments
// it meets in use rather than on one repeated value.
#ifndef QUORIN_BENCH_MEASUREMENTS_HPP
#define QUORIN_BENCH_MEASUREMENTS_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

#include "algorithm-quorin.h"

namespace quorin_bench {

struct Measurement {
    // What the scale measures.
    int sex;        // 1 or 2
    int age;        // 10 to 79 years: past every age gate but the skeletal one
    int height_cm;  // 140 to 199
    double weight;  // 40.0 to 129.9 kg, one decimal as a scale shows it
    int impedance;  // 300 to 799 ohm
    // What the first calls give and later calls take.
    double height;
    double bmi;
    double fat_rate;
    double fat_mass;  // kg: weight * fat rate / 100, what the lean-water call takes
    double water_rate;
    double muscle_rate;
    double bone_mass;
};

// A small linear congruential generator: the same population on every
// platform and standard library.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : state_(seed) {}
    int between(int low, int high) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        const auto span = static_cast<std::uint64_t>(high - low + 1);
        return low + static_cast<int>((state_ >> 33) % span);
    }

private:
    std::uint64_t state_;
};

// 1024 measurements, 80 KiB: they stay in the level-2 cache, so the timings
// are of the calls, not of memory.
constexpr std::size_t population_size = 1024;

// Men and women in random order, or, with only_sex 1 or 2, one sex only:
// the same draws otherwise. Mixed sexes make the processor mispredict the
// branch on the sex code in about half of the calls; one sex shows what the
// calls cost without that.
inline std::vector<Measurement> population(int only_sex = 0) {
    Draw draw(20240601u);
    std::vector<Measurement> people(population_size);
    for (Measurement& m : people) {
        m.sex = draw.between(1, 2);
        if (only_sex != 0) {
            m.sex = only_sex;
        }
        m.age = draw.between(10, 79);
        m.height_cm = draw.between(140, 199);
        m.weight = static_cast<double>(draw.between(400, 1299)) / 10.0;
        m.impedance = draw.between(300, 799);
        m.height = getHeight(m.height_cm);
        m.bmi = getBMI(m.weight, m.height);
        m.fat_rate = getBFR(m.sex, m.bmi, m.impedance, m.age);
        m.fat_mass = (m.weight * m.fat_rate) / 100.0;
        m.water_rate = getVWC(m.sex, m.bmi, m.impedance, m.age);
        m.muscle_rate = getROM(m.sex, m.weight, m.height, m.age, m.impedance);
        m.bone_mass = getBM(m.sex, 0.0, m.height, m.age, m.impedance, m.weight);
    }
    return people;
}

// Both sexes, built once.
inline const std::vector<Measurement>& people() {
    static const std::vector<Measurement> all = population();
    return all;
}

// Men only, built once.
inline const std::vector<Measurement>& men() {
    static const std::vector<Measurement> all = population(1);
    return all;
}

}  // namespace quorin_bench

#endif

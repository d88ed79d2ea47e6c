// The functions share no state: many threads calling with the same
// arguments at the same time all get the bits a single call gets.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "algorithm-quorin.h"
#include "bits.hpp"

namespace {

using quorin_test::bits_of;

// One whole measurement, folded into a list of bit patterns.
std::vector<std::uint64_t> measure(int sex, int age, int height_cm, double weight, int impedance) {
    // Later calls take earlier results: height feeds bmi, bmi feeds fat and water, and those two
    // with bone feed getPP. A wrong value early on can thus show in several entries.
    const double height = getHeight(height_cm);
    const double bmi = getBMI(weight, height);
    const double fat = getBFR(sex, bmi, impedance, age);
    const double water = getVWC(sex, bmi, impedance, age);
    const double muscle = getROM(sex, weight, height, age, impedance);
    // The argument order differs between exports: weight comes last here but second in getROM.
    // Numbers convert silently, so a swap would still compile.
    const double bone = getBM(sex, 0.0, height, age, impedance, weight);
    // Doubles go in as bit patterns, so comparing two lists is exact, and even 0.0 and -0.0
    // differ.
    return {
        bits_of(height),
        bits_of(bmi),
        bits_of(fat),
        bits_of(getSFR(sex, age, fat)),
        bits_of(water),
        bits_of(getVWCOFPC(weight, (weight * fat) / 100.0, 73.2)),
        bits_of(muscle),
        bits_of(getROSM(age, sex, muscle, 0.0)),
        bits_of(bone),
        bits_of(getPP(fat, water, bone, weight, age, sex)),
        static_cast<std::uint64_t>(getUVI(sex, weight, height, age, impedance)),
        static_cast<std::uint64_t>(getBMR(sex, weight, height, age, impedance)),
        static_cast<std::uint64_t>(getBodyAge(age, bmi, sex)),
    };
}

TEST(Threads, ConcurrentCallsGiveIdenticalBits) {
    struct Person {
        int sex, age, height_cm;
        double weight;
        int impedance;
    };
    const Person people[] = {
        {1, 30, 175, 70.0, 500}, {2, 12, 158, 48.0, 600}, {2, 61, 149, 88.3, 431}};

    // Filled before any thread starts and only read afterwards, so the threads share it without a
    // lock.
    std::vector<std::vector<std::uint64_t>> expected;
    for (const Person& p : people) {
        expected.push_back(measure(p.sex, p.age, p.height_cm, p.weight, p.impedance));
    }

    constexpr int thread_count = 16;
    constexpr int rounds = 2000;
    // One counter per thread, sized up front: each thread writes its own element only, so no
    // atomic is needed.
    std::vector<int> mismatches(thread_count, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        // t is captured by value because the loop changes it while threads run; the rest is by
        // reference and outlives the joins.
        threads.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                // Offsetting by t makes neighbouring threads work on different people in the same
                // round: in round 0, threads 0, 1 and 2 take people 0, 1 and 2, and thread 3 takes
                // 0 again.
                const std::size_t which = static_cast<std::size_t>(i + t) % std::size(people);
                const Person& p = people[which];
                if (measure(p.sex, p.age, p.height_cm, p.weight, p.impedance) != expected[which]) {
                    ++mismatches[static_cast<std::size_t>(t)];
                }
            }
        });
    }
    // The counters may be read only after the joins, which make each thread's writes visible here.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < thread_count; ++t) {
        EXPECT_EQ(0, mismatches[static_cast<std::size_t>(t)]) << "thread " << t;
    }
}

}  // namespace

// The calls allocate nothing: not on a plain measurement, not at
// the age gates and band edges, not on zero, negative, infinite or NaN
// arguments, not at the ends of the int range.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "algorithm-quorin.h"
#include "allocation_counter.hpp"

namespace {

using quorin_test::allocation_counting;
using quorin_test::allocations_so_far;
using quorin_test::Counting;

// Where a pointer goes so that no allocation is optimised away.
void* volatile escape = nullptr;

// Proves that the counter works in this build. With a counter that sees nothing, NoCallAllocates
// would pass without checking anything. The checks ask for at least one more, so an allocation by
// another thread does not fail them.
TEST(Allocation, CountingSeesIntentionalAllocations) {
    std::uint64_t before = allocations_so_far();
    escape = ::operator new(40);
    EXPECT_GE(allocations_so_far(), before + 1) << "operator new went uncounted";
    ::operator delete(escape);

    before = allocations_so_far();
    escape = new double[3];
    EXPECT_GE(allocations_so_far(), before + 1) << "new[] went uncounted";
    delete[] static_cast<double*>(escape);

    if (allocation_counting() == Counting::operator_new_only) {
        return;  // malloc is not seen in this build
    }
    before = allocations_so_far();
    escape = std::malloc(24);
    EXPECT_GE(allocations_so_far(), before + 1) << "malloc went uncounted";
    std::free(escape);

    // Made inside a shared library, as the tested library's would be.
    before = allocations_so_far();
    // strdup calls malloc from within libc, so this shows that calls made in another shared
    // library are counted, not just those of this executable.
    escape = strdup("made by libc");
    EXPECT_GE(allocations_so_far(), before + 1) << "an allocation inside libc went uncounted";
    std::free(escape);
}

// Runs 7 sexes, 15 ages, 7 whole numbers and 12 by 12 reals: 105840 rounds of 13 calls, 1375920 in
// all. Only the count is checked here, not the figures.
TEST(Allocation, NoCallAllocates) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    const int sexes[] = {1, 2, 0, 3, -1, INT_MIN, INT_MAX};
    const int ages[] = {INT_MIN, -1, 0, 4, 5, 9, 10, 14, 15, 16, 17, 18, 30, 80, INT_MAX};
    const int whole[] = {INT_MIN, -1, 0, 1, 175, 500, INT_MAX};  // impedances, heights in cm
    const double reals[] = {0.0, -0.0, tiny, 1.75, 22.8, 70.0, 17.7, -5.0, huge, inf, -inf, nan};
    constexpr std::size_t real_count = std::size(reals);

    std::uint64_t folded = 0;
    std::uint64_t calls = 0;
    // From here to the second reading nothing but the library calls may allocate; a gtest
    // assertion or a string built inside the loops would break the equality.
    const std::uint64_t before = allocations_so_far();
    for (const int sex : sexes) {
        for (const int age : ages) {
            for (const int n : whole) {
                for (std::size_t i = 0; i < real_count; ++i) {
                    for (std::size_t j = 0; j < real_count; ++j) {
                        const double x = reals[i];
                        const double y = reals[j];
                        // The third and fourth reals are picked by rotating through the table,
                        // which varies them without two more loops. For i = 2 and j = 11, z is
                        // entry 14 % 12 = 2 and w is entry 27 % 12 = 3.
                        const double z = reals[(i + j + 1) % real_count];
                        const double w = reals[(i + 2 * j + 3) % real_count];
                        double d = getHeight(n);
                        d += getBMI(x, y);
                        d += getBFR(sex, x, n, age);
                        d += getSFR(sex, age, x);
                        d += getVWC(sex, y, n, age);
                        d += getVWCOFPC(x, y, z);
                        d += getROM(sex, x, y, age, n);
                        d += getROSM(age, sex, x, y);
                        d += getBM(sex, z, y, age, n, x);
                        d += getPP(x, y, z, w, age, sex);
                        std::uint64_t bits = 0;
                        // Folds the bit pattern because d is often NaN or infinite, and converting
                        // such a value to an integer is undefined.
                        std::memcpy(&bits, &d, sizeof bits);
                        folded ^= bits;
                        // A negative int wraps to a large unsigned value, and unsigned sums wrap
                        // too, so no result can overflow.
                        folded += static_cast<std::uint64_t>(getUVI(sex, x, y, age, n));
                        folded += static_cast<std::uint64_t>(getBMR(sex, x, y, age, n));
                        folded += static_cast<std::uint64_t>(getBodyAge(age, x, sex));
                        calls += 13;
                    }
                }
            }
        }
    }
    const std::uint64_t after = allocations_so_far();
    // The volatile store makes the folded results observable, so the compiler cannot drop the
    // calls as unused.
    escape = reinterpret_cast<void*>(static_cast<std::uintptr_t>(folded));

    EXPECT_EQ(before, after) << (after - before) << " allocations in " << calls << " calls";
}

}  // namespace

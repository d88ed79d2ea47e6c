// Counts the heap allocations of this test process, for checking that the
// library's calls make none.
#ifndef QUORIN_TESTS_ALLOCATION_COUNTER_HPP
#define QUORIN_TESTS_ALLOCATION_COUNTER_HPP

#include <cstdint>

namespace quorin_test {

// How allocations are counted in this build: through the sanitizer's
// allocator hooks, through interposed glibc malloc plus replaced operator
// new, or through replaced operator new alone.
enum class Counting { sanitizer_hooks, malloc_and_new, operator_new_only };

Counting allocation_counting();

// Allocations made so far by every thread: malloc, calloc, realloc, the
// aligned forms and operator new (the last one only where that is all that
// can be seen).
std::uint64_t allocations_so_far();

}  // namespace quorin_test

#endif

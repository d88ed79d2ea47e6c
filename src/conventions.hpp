// What every formula shares (sex codes, the bounds, round-to-int), for the
// unit tests. The definitions are in algorithm-quorin.cpp, so that the
// formulas are one file to copy; included with
// ALGORITHM_QUORIN_CONVENTIONS_ONLY, that file gives namespace quorin and
// nothing else: no formula, no pragma.
#ifndef ALGORITHM_QUORIN_CONVENTIONS_HPP
#define ALGORITHM_QUORIN_CONVENTIONS_HPP

#define ALGORITHM_QUORIN_CONVENTIONS_ONLY
#include "algorithm-quorin.cpp"
#undef ALGORITHM_QUORIN_CONVENTIONS_ONLY

#endif

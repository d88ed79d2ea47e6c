// The thirteen functions over arrays, for the package's `many`: one loop a
// function, run inside WebAssembly over a block of arguments that many.js
// has copied into this module's memory.
//
// The formulas come from their own object (algorithm-quorin-objects, in
// the top-level CMakeLists.txt), compiled like this file to LLVM bitcode,
// so that the link inlines each formula into its loop (a call an element would
// cost half as much again as the formula): the operations and their order
// are the scalar functions', and so are the bits.
//
// many_<name>(n, in, out): in[k] points at the n values of the k-th
// argument (int32 or double, as the function takes it), out at n results.
#include <stddef.h>

#include <utility>

#include "algorithm-quorin.h"

namespace {

template <typename R, typename... A, size_t... I>
void each(R (*f)(A...), int n, void* const* in, void* out, std::index_sequence<I...>) {
    R* results = static_cast<R*>(out);
    for (int i = 0; i < n; ++i) {
        results[i] = f(static_cast<const A*>(in[I])[i]...);
    }
}

template <typename R, typename... A>
void each(R (*f)(A...), int n, void* const* in, void* out) {
    each(f, n, in, out, std::index_sequence_for<A...>{});
}

}  // namespace

#define QUORIN_EXPORT(result, name, ...) \
    extern "C" void many_##name(int n, void* const* in, void* out) { each(name, n, in, out); }
#include "quorin_exports.inc"
#undef QUORIN_EXPORT

// The stack a call takes on the board: the words below the stack pointer
// are filled with a pattern, the call is made, and the lowest word no
// longer holding it marks how deep the call went. The caller's frame holds
// the call's arguments, so the stack pointer read here is the one at the
// call.
#ifndef QUORIN_BAREMETAL_STACK_DEPTH_HPP
#define QUORIN_BAREMETAL_STACK_DEPTH_HPP

#include <stdint.h>

namespace stack_depth {

constexpr uint32_t pattern = 0x5a17c0deu;

inline uintptr_t stack_pointer() {
    uintptr_t sp;
#if defined(__arm__)
    __asm__ volatile("mov %0, sp" : "=r"(sp));
#elif defined(__riscv)
    __asm__ volatile("mv %0, sp" : "=r"(sp));
#endif
    return sp;
}

// Runs call() and sets depth to the bytes of stack it wrote, at most window
// (window itself: it may have gone deeper).
template <typename Call>
inline void measure(uintptr_t window, uintptr_t& depth, Call&& call) {
    const uintptr_t sp = stack_pointer() & ~uintptr_t{3};
    volatile uint32_t* const bottom = reinterpret_cast<volatile uint32_t*>(sp - window);
    volatile uint32_t* const top = reinterpret_cast<volatile uint32_t*>(sp);
    for (volatile uint32_t* word = bottom; word != top; ++word) {
        *word = pattern;
    }
    call();
    volatile uint32_t* word = bottom;
    while (word != top && *word == pattern) {
        ++word;
    }
    depth = static_cast<uintptr_t>(reinterpret_cast<uintptr_t>(top) -
                                   reinterpret_cast<uintptr_t>(word));
}

}  // namespace stack_depth

#endif

// What runs before the test program on the test boards, and nothing more: the stack,
// the FPU switched on, .bss cleared, the test, then the exit status through
// semihosting. qemu's loader has already placed the program and its .data
// where link.ld says (a firmware's start-up would copy .data from flash).
// The symbols come from link.ld.
#include <stdint.h>

#include "semihosting.hpp"

extern "C" {
extern uint32_t __bss_start[];
extern uint32_t __bss_end[];
extern uint32_t __stack_top[];
int quorin_test();  // the test program's body: 0 when it passed
[[noreturn]] void quorin_reset();
}

namespace {

void clear_bss() {
    for (uint32_t* word = __bss_start; word != __bss_end; ++word) {
        *word = 0;
    }
}

}  // namespace

#if defined(__arm__)

// Cortex-M: the first two words of the vector table are the initial stack
// pointer and the reset handler, which the core loads itself. Every fault
// ends the run as a failure.
namespace {

[[noreturn]] void fault() {
    semihosting::write("fault\n");
    semihosting::exit(false);
}

}  // namespace

using Handler = void (*)();
extern "C" const Handler quorin_vectors[] __attribute__((section(".vectors"), used)) = {
    reinterpret_cast<Handler>(__stack_top),
    quorin_reset,
    fault,  // NMI
    fault,  // HardFault
    fault,  // MemManage
    fault,  // BusFault
    fault,  // UsageFault
    fault,  // SecureFault (Armv8-M)
};

extern "C" void quorin_reset() {
#if defined(__ARM_FP)
    // Full access to the coprocessors 10 and 11, the FPU, in CPACR; the
    // barriers make the next instruction see it.
    volatile uint32_t* const cpacr = reinterpret_cast<volatile uint32_t*>(0xE000ED88);
    *cpacr = *cpacr | (0xFu << 20);
    __asm__ volatile("dsb\n isb" ::: "memory");
#endif
    clear_bss();
    semihosting::exit(quorin_test() == 0);
}

#elif defined(__riscv)

// RISC-V virt: qemu jumps to the ELF entry _start in machine mode with no
// stack. _start sets the stack pointer and the global pointer, then calls
// the reset code.
__asm__(
    ".section .text.start, \"ax\"\n"
    ".global _start\n"
    "_start:\n"
    ".option push\n"
    ".option norelax\n"
    "    la gp, __global_pointer$\n"
    ".option pop\n"
    "    la sp, __stack_top\n"
    "    j quorin_reset\n");

extern "C" void quorin_reset() {
#if defined(__riscv_flen)
    // mstatus.FS from Off to Initial: FPU instructions trap until then.
    __asm__ volatile("csrs mstatus, %0" ::"r"(1u << 13));
#endif
    clear_bss();
    semihosting::exit(quorin_test() == 0);
}

#else
#error "no start-up code for this CPU"
#endif

/* The self-check on the host, against the library as built: it passes with
   the FPU as the program starts, and fails, naming the fault, with each
   other rounding mode the C library offers and, where the CPU has them,
   with flush-to-zero and denormals-are-zero (x86's MXCSR FTZ and DAZ, each
   alone; the FZ bit of Arm's FPCR or FPSCR). */
#include <fenv.h>
#include <stdint.h>
#include <stdio.h>

#include "algorithm-quorin-self-check.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <xmmintrin.h>
#define QUORIN_MXCSR 1
#endif

static int failures = 0;

static void expect(const char* state, int expected) {
    const int got = algorithm_quorin_self_check();
    printf("%-40s self-check %d%s\n", state, got, got == expected ? "" : "  (wrong)");
    if (got != expected) {
        ++failures;
    }
}

#if defined(__aarch64__) || (defined(__arm__) && defined(__ARM_FP))
static uintptr_t read_fp_control(void) {
    uintptr_t value;
#if defined(__aarch64__)
    __asm__ volatile("mrs %0, fpcr" : "=r"(value));
#else
    __asm__ volatile("vmrs %0, fpscr" : "=r"(value));
#endif
    return value;
}

static void write_fp_control(uintptr_t value) {
#if defined(__aarch64__)
    __asm__ volatile("msr fpcr, %0" ::"r"(value) : "memory");
#else
    __asm__ volatile("vmsr fpscr, %0" ::"r"(value) : "memory");
#endif
}
#endif

int main(void) {
    expect("as the program starts", ALGORITHM_QUORIN_SELF_CHECK_PASSED);

    const struct {
        const char* name;
        int mode;
    } modes[] = {
#ifdef FE_TOWARDZERO
        {"rounding toward zero", FE_TOWARDZERO},
#endif
#ifdef FE_UPWARD
        {"rounding upward", FE_UPWARD},
#endif
#ifdef FE_DOWNWARD
        {"rounding downward", FE_DOWNWARD},
#endif
        {"", FE_TONEAREST},
    };
    for (size_t i = 0; modes[i].name[0] != '\0'; ++i) {
        if (fesetround(modes[i].mode) != 0) {
            printf("%-40s cannot be set\n", modes[i].name);
            ++failures;
            continue;
        }
        expect(modes[i].name, ALGORITHM_QUORIN_SELF_CHECK_ROUNDING_MODE);
        fesetround(FE_TONEAREST);
    }

#if defined(QUORIN_MXCSR)
    const unsigned int csr = _mm_getcsr();
    _mm_setcsr(csr | 0x8000u); /* FTZ: subnormal results flushed */
    expect("MXCSR flush-to-zero", ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO);
    _mm_setcsr(csr | 0x0040u); /* DAZ: subnormal operands read as zero */
    expect("MXCSR denormals-are-zero", ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO);
    _mm_setcsr(csr);
#elif defined(__aarch64__) || (defined(__arm__) && defined(__ARM_FP))
    const uintptr_t control = read_fp_control();
    write_fp_control(control | ((uintptr_t)1 << 24)); /* FZ */
    expect("FZ, flush-to-zero", ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO);
    write_fp_control(control);
#endif

    expect("back as the program started", ALGORITHM_QUORIN_SELF_CHECK_PASSED);
    return failures == 0 ? 0 : 1;
}

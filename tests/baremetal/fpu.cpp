#include "fpu.hpp"

#include <stdint.h>

#include "semihosting.hpp"

namespace fpu {
namespace {

bool equal(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

}  // namespace

#if defined(__arm__) && defined(__ARM_FP)

// FPSCR: RMode in bits 23:22 (to nearest, toward +infinity, toward
// -infinity, toward zero), FZ (flush-to-zero) in bit 24.
bool set_mode(const char* name) {
    uint32_t fpscr;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(fpscr));
    if (equal(name, "nearest")) {
        fpscr &= ~(7u << 22);
    } else if (equal(name, "upward")) {
        fpscr = (fpscr & ~(3u << 22)) | (1u << 22);
    } else if (equal(name, "downward")) {
        fpscr = (fpscr & ~(3u << 22)) | (2u << 22);
    } else if (equal(name, "toward-zero")) {
        fpscr = (fpscr & ~(3u << 22)) | (3u << 22);
    } else if (equal(name, "flush-to-zero")) {
        fpscr |= 1u << 24;
    } else {
        return false;
    }
    __asm__ volatile("vmsr fpscr, %0" ::"r"(fpscr) : "memory");
    return true;
}

#elif defined(__riscv) && defined(__riscv_flen)

// frm: 0 to nearest (ties to even), 1 toward zero, 2 downward, 3 upward,
// 4 to nearest with ties away from zero. No flush-to-zero mode.
bool set_mode(const char* name) {
    uint32_t frm;
    if (equal(name, "nearest")) {
        frm = 0;
    } else if (equal(name, "toward-zero")) {
        frm = 1;
    } else if (equal(name, "downward")) {
        frm = 2;
    } else if (equal(name, "upward")) {
        frm = 3;
    } else if (equal(name, "nearest-away")) {
        frm = 4;
    } else {
        return false;
    }
    __asm__ volatile(".option push\n" QUORIN_RISCV_ZICSR "csrw frm, %0\n .option pop" ::"r"(frm)
                     : "memory");
    return true;
}

#else

// Doubles in software: libgcc's routines round to nearest whatever the FPU
// (if any) is set to.
bool set_mode(const char* name) { return equal(name, "nearest"); }

#endif

}  // namespace fpu

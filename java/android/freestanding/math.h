/* <math.h> for the Android libraries, which are built freestanding with no
   C library headers (no NDK): floor, the one function the formulas take
   from it, as the compiler's builtin. That is one instruction where the CPU
   has one (AArch64 frintm, x86-64 SSE4.1 roundsd) and otherwise a call to
   the device's libm.so. */
#ifndef QUORIN_FREESTANDING_MATH_H
#define QUORIN_FREESTANDING_MATH_H

#ifdef __cplusplus
extern "C" {
#endif
double floor(double x);
#ifdef __cplusplus
}
#endif
#define floor(x) __builtin_floor(x)

#endif

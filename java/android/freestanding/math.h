/* <math.h> for the Android libraries, which are built freestanding with no
   C library headers (no NDK): floor, the one function the formulas take
   from it, as the compiler's builtin. That is one instruction where the CPU
   has one (AArch64 frintm, x86-64 SSE4.1 roundsd) and otherwise a call to
   the device's libm.so. The report core's C++, which is compiled against
   a C library's headers, takes the rest of that library's math.h first. */
#ifndef QUORIN_FREESTANDING_MATH_H
#define QUORIN_FREESTANDING_MATH_H

#if defined(__cplusplus) && __has_include_next(<math.h>)
#include_next <math.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif
double floor(double x);
#ifdef __cplusplus
}
#endif
#define floor(x) __builtin_floor(x)

#endif

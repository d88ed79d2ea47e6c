/* <stdio.h> for the Android libraries, built freestanding with no C
   library headers (no NDK): jni.h includes it and uses nothing of it; the
   report's glue writes a refusal's lines with snprintf, from the device's
   libc.so. */
#ifndef QUORIN_FREESTANDING_STDIO_H
#define QUORIN_FREESTANDING_STDIO_H

#include <stddef.h>

int snprintf(char* out, size_t size, const char* format, ...);

#endif

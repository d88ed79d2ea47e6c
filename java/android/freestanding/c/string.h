/* <string.h> for the Android libraries' C glue, built freestanding with no
   C library headers (no NDK): what the report's glue calls, from the
   device's libc.so. */
#ifndef QUORIN_FREESTANDING_STRING_H
#define QUORIN_FREESTANDING_STRING_H

#include <stddef.h>

void* memcpy(void* to, const void* from, size_t n);
size_t strlen(const char* s);

#endif

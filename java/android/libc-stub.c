/*
 * The functions the Android JNI library takes from the system's libc.so
 * (the report's memory and string functions, and the text of its
 * refusals), as a stub to link against, as libm-stub.c is for libm.so:
 * never loaded, only named.
 */
#include <stddef.h>

void* memcpy(void* to, const void* from, size_t n);
void* memmove(void* to, const void* from, size_t n);
void* memset(void* to, int c, size_t n);
void* memchr(const void* s, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);
size_t strlen(const char* s);
int snprintf(char* out, size_t size, const char* format, ...);

void* memcpy(void* to, const void* from, size_t n) { return (void)from, (void)n, to; }
void* memmove(void* to, const void* from, size_t n) { return (void)from, (void)n, to; }
void* memset(void* to, int c, size_t n) { return (void)c, (void)n, to; }
void* memchr(const void* s, int c, size_t n) { return (void)s, (void)c, (void)n, NULL; }
int memcmp(const void* a, const void* b, size_t n) { return (void)a, (void)b, (int)n; }
size_t strlen(const char* s) { return (size_t)(s - s); }
int snprintf(char* out, size_t size, const char* format, ...) {
    return (void)out, (void)size, (void)format, 0;
}

#if defined(__arm__)
/* 32-bit ARM: the run-time ABI's memory helpers, which clang calls for
 * copies and clears of known alignment, and raise, which libgcc's division
 * by zero calls; the system's libc.so defines them. */
void __aeabi_memcpy8(void* to, const void* from, size_t n);
void __aeabi_memclr4(void* to, size_t n);
void __aeabi_memclr8(void* to, size_t n);
int raise(int signal);

void __aeabi_memcpy8(void* to, const void* from, size_t n) { (void)to, (void)from, (void)n; }
void __aeabi_memclr4(void* to, size_t n) { (void)to, (void)n; }
void __aeabi_memclr8(void* to, size_t n) { (void)to, (void)n; }
int raise(int signal) { return signal; }
#endif

#include "semihosting.hpp"

namespace semihosting {
namespace {

enum Operation : uintptr_t {
    sys_open = 0x01,
    sys_write0 = 0x04,
    sys_read = 0x06,
    sys_get_cmdline = 0x15,
    sys_exit = 0x18,
};

// The reasons SYS_EXIT reports: the application ended normally, or with
// an error.
constexpr uintptr_t application_exit = 0x20026;
constexpr uintptr_t run_time_error = 0x20023;

// The trap: operation in r0/a0, its argument (usually a block's address)
// in r1/a1, the result back in r0/a0. The debugger reads the block, so the
// compiler must keep memory as written across the trap.
uintptr_t call(uintptr_t operation, const void* argument) {
#if defined(__arm__)
    register uintptr_t r0 __asm__("r0") = operation;
    register const void* r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
#elif defined(__riscv)
    // RISC-V marks the ebreak as a semihosting call by the two no-ops
    // around it, all three uncompressed and in one aligned group. (The
    // alignment comes first, while compressed no-ops may pad to it.)
    register uintptr_t a0 __asm__("a0") = operation;
    register const void* a1 __asm__("a1") = argument;
    __asm__ volatile(
        ".option push\n"
        ".balign 16\n"
        ".option norvc\n"
        "slli zero, zero, 0x1f\n"
        "ebreak\n"
        "srai zero, zero, 7\n"
        ".option pop\n"
        : "+r"(a0)
        : "r"(a1)
        : "memory");
    return a0;
#else
#error "no semihosting trap for this CPU"
#endif
}

size_t length(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

}  // namespace

int open_for_reading(const char* name) {
    const uintptr_t block[3] = {reinterpret_cast<uintptr_t>(name), 1 /* "rb" */, length(name)};
    return static_cast<int>(call(sys_open, block));
}

size_t read(int file, char* buffer, size_t size) {
    const uintptr_t block[3] = {static_cast<uintptr_t>(file), reinterpret_cast<uintptr_t>(buffer),
                                size};
    // The call answers how many bytes it did not read.
    return size - call(sys_read, block);
}

char* command_line(char* buffer, size_t size) {
    uintptr_t block[2] = {reinterpret_cast<uintptr_t>(buffer), size - 1};
    if (call(sys_get_cmdline, block) != 0) {
        buffer[0] = '\0';
    }
    buffer[size - 1] = '\0';
    return buffer;
}

void write(const char* text) { call(sys_write0, text); }

void write_unsigned(uint64_t value) {
    char text[21];
    char* at = text + sizeof text;
    *--at = '\0';
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    write(at);
}

void write_hex(uint64_t value, int digits) {
    char text[17];
    text[digits] = '\0';
    for (int i = digits - 1; i >= 0; --i) {
        text[i] = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    }
    write(text);
}

void exit(bool passed) {
    call(sys_exit, reinterpret_cast<const void*>(passed ? application_exit : run_time_error));
    for (;;) {
    }
}

}  // namespace semihosting

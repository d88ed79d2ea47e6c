// The host's files and console, and the exit status, through semihosting:
// the program traps into the debugger (here qemu-system), which performs
// the call. The operation numbers and argument blocks are the Arm
// semihosting interface, which RISC-V shares.
#ifndef QUORIN_BAREMETAL_SEMIHOSTING_HPP
#define QUORIN_BAREMETAL_SEMIHOSTING_HPP

#include <stddef.h>
#include <stdint.h>

// What RISC-V inline assembly says before a CSR instruction where the
// -march names no Zicsr (GCC 12's assembler wants the extension named;
// Clang 14's takes CSRs as part of the base instruction set and knows no
// ".option arch").
#if defined(__riscv) && !defined(__clang__)
#define QUORIN_RISCV_ZICSR ".option arch, +zicsr\n"
#else
#define QUORIN_RISCV_ZICSR ""
#endif

namespace semihosting {

// A file of the host, opened for reading relative to qemu's working
// folder; -1 when it cannot be opened.
int open_for_reading(const char* name);
// Up to `size` bytes into `buffer`; the number read, 0 at the end.
size_t read(int file, char* buffer, size_t size);
// The program's command line, as qemu makes it of the kernel's name and
// the words given with -append, in `buffer` (of at least one byte; empty
// when it does not fit).
char* command_line(char* buffer, size_t size);
// Text to the host's console.
void write(const char* text);
void write_unsigned(uint64_t value);
void write_hex(uint64_t value, int digits);
// Ends the program: qemu exits with status 0 when `passed`, 1 otherwise.
[[noreturn]] void exit(bool passed);

}  // namespace semihosting

#endif

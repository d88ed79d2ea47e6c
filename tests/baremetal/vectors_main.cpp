// The reference vector file, every call checked bit for bit on the board:
// read from the host through semihosting a block at a time, one line
//   getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:4031b66f6b56d5c1
// per call (`i:` a decimal int, `d:` a double's 16-hex-digit bit pattern,
// '#' a comment), compared as the host's vector test compares them. The first differences are
// printed with both bit patterns; the program fails on any difference, on a line it cannot read,
// and on a file with no call in it. No C++ standard library, no heap.
//
// First it runs the self-check (src/algorithm-quorin-self-check.c) and prints its result; at the
// end, for each export, the most stack one call took over the whole file, the compiler's run-time
// routines included (the stack below the caller is filled with a pattern before each call and
// read back after it).
//
// The words qemu passes with -append:
//   fpu=<mode>   the FPU set so before anything runs (fpu.hpp): the self-check must then fail
//   list         every line whose call gives other bits, by number ("differs: 1234")
//   no-vectors   the self-check alone
//
//   vectors reference-vectors.txt    (the name is fixed at build time)
#include <stddef.h>
#include <stdint.h>

#include "algorithm-quorin-self-check.h"
#include "algorithm-quorin.h"
#include "fpu.hpp"
#include "semihosting.hpp"
#include "stack_depth.hpp"

#ifndef QUORIN_VECTOR_FILE
#error "QUORIN_VECTOR_FILE names the vector file"
#endif
#ifndef QUORIN_LINE_BUFFER
#define QUORIN_LINE_BUFFER (64 * 1024)
#endif

namespace {

union Value {
    int i;
    double d;
};

constexpr int max_arguments = 8;

struct Call {
    Value arguments[max_arguments];
    char kinds[max_arguments];  // 'i' or 'd'
    int count = 0;
    Value result;
    char result_kind = 0;
};

template <typename T>
struct Kind;
template <>
struct Kind<int> {
    static constexpr char tag = 'i';
    static int of(const Value& v) { return v.i; }
    static uint64_t bits(int v) { return static_cast<uint32_t>(v); }
    static bool same(int expected, int got) { return expected == got; }
};
template <>
struct Kind<double> {
    static constexpr char tag = 'd';
    static double of(const Value& v) { return v.d; }
    static uint64_t bits(double v) {
        uint64_t b;
        __builtin_memcpy(&b, &v, sizeof b);
        return b;
    }
    // Any NaN for a NaN: IEEE-754 fixes neither the sign nor the payload of
    // a NaN that an operation makes (the software routines and the FPUs
    // differ there). Every other value bit for bit.
    static bool same(double expected, double got) {
        return expected != expected ? got != got : bits(expected) == bits(got);
    }
};

template <unsigned... I>
struct Indices {};
template <unsigned N, unsigned... I>
struct MakeIndices : MakeIndices<N - 1, N - 1, I...> {};
template <unsigned... I>
struct MakeIndices<0, I...> {
    using type = Indices<I...>;
};

constexpr uintptr_t stack_window = 1024;  // bytes looked at below the caller

// The call, and the stack it took (stack_depth.hpp).
template <typename R, typename... A, unsigned... I>
R invoke(R (*f)(A...), const Call& call, uintptr_t& depth, Indices<I...>) {
    R result{};
    stack_depth::measure(stack_window, depth,
                         [&] { result = f(Kind<A>::of(call.arguments[I])...); });
    return result;
}

enum class Outcome { same, differs, malformed };

struct Result {
    Outcome outcome;
    uint64_t got, expected;
};

// Calls `f` with the line's arguments, once their number and kinds match
// its signature, and compares the bits of its result with the line's.
template <typename R, typename... A>
Result check(R (*f)(A...), const Call& call, uintptr_t& deepest_call) {
    constexpr char kinds[] = {Kind<A>::tag...};
    if (call.count != static_cast<int>(sizeof...(A)) || call.result_kind != Kind<R>::tag) {
        return {Outcome::malformed, 0, 0};
    }
    for (int i = 0; i < call.count; ++i) {
        if (call.kinds[i] != kinds[i]) {
            return {Outcome::malformed, 0, 0};
        }
    }
    uintptr_t depth = 0;
    const R got = invoke(f, call, depth, typename MakeIndices<sizeof...(A)>::type{});
    if (depth > deepest_call) {
        deepest_call = depth;
    }
    const R expected = Kind<R>::of(call.result);
    return {Kind<R>::same(expected, got) ? Outcome::same : Outcome::differs, Kind<R>::bits(got),
            Kind<R>::bits(expected)};
}

struct Export {
    const char* name;
    Result (*check)(const Call&, uintptr_t& deepest_call);
};

// Every export of src/exports.list.
#define QUORIN_EXPORT(result, name, ...) \
    {#name, [](const Call& c, uintptr_t& deepest_call) { return check(name, c, deepest_call); }},
const Export exports[] = {
#include "quorin_exports.inc"
};
#undef QUORIN_EXPORT
constexpr size_t export_count = sizeof exports / sizeof exports[0];
uintptr_t deepest_call[export_count];  // bytes, per export

bool equal(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Reads one field, "i:<decimal>" or "d:<16 hex digits>", ended by a space
// or the line's end; false if it is neither.
bool parse_field(const char* text, char& kind, Value& value) {
    if ((text[0] != 'i' && text[0] != 'd') || text[1] != ':') {
        return false;
    }
    kind = text[0];
    const char* at = text + 2;
    if (kind == 'd') {
        uint64_t bits = 0;
        int digits = 0;
        for (; *at != '\0'; ++at, ++digits) {
            const char c = *at;
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) {
                return false;
            }
            bits = (bits << 4) | static_cast<uint64_t>(digit);
        }
        if (digits != 16) {
            return false;
        }
        __builtin_memcpy(&value.d, &bits, sizeof bits);
        return true;
    }
    const bool negative = *at == '-';
    if (negative) {
        ++at;
    }
    if (*at == '\0') {
        return false;
    }
    int64_t magnitude = 0;
    for (; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || magnitude > 2147483648) {
            return false;
        }
        magnitude = magnitude * 10 + (*at - '0');
    }
    const int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value < INT32_MIN || signed_value > INT32_MAX) {
        return false;
    }
    value.i = static_cast<int>(signed_value);
    return true;
}

// Splits a line (modified in place) into the export's name, its arguments
// and, after "->", its result; nullptr if it is not such a line.
const Export* parse_line(char* line, Call& call) {
    char* words[max_arguments + 4];
    int count = 0;
    for (char* at = line; *at != '\0';) {
        while (*at == ' ') {
            *at++ = '\0';
        }
        if (*at == '\0') {
            break;
        }
        if (count == max_arguments + 4) {
            return nullptr;
        }
        words[count++] = at;
        while (*at != ' ' && *at != '\0') {
            ++at;
        }
    }
    // name, arguments, "->", result
    if (count < 3 || !equal(words[count - 2], "->")) {
        return nullptr;
    }
    call.count = count - 3;
    for (int i = 0; i < call.count; ++i) {
        if (!parse_field(words[1 + i], call.kinds[i], call.arguments[i])) {
            return nullptr;
        }
    }
    if (!parse_field(words[count - 1], call.result_kind, call.result)) {
        return nullptr;
    }
    for (const Export& e : exports) {
        if (equal(e.name, words[0])) {
            return &e;
        }
    }
    return nullptr;
}

// The file a block at a time, handed out a line at a time.
class Lines {
public:
    void open(int file) { file_ = file; }

    // The next line without its newline, or nullptr at the end or for a
    // line longer than the buffer.
    char* next() {
        for (;;) {
            for (size_t i = start_; i < end_; ++i) {
                if (buffer_[i] == '\n') {
                    buffer_[i] = '\0';
                    char* line = buffer_ + start_;
                    start_ = i + 1;
                    return line;
                }
            }
            // Move the partial line to the front and read more after it.
            const size_t kept = end_ - start_;
            __builtin_memmove(buffer_, buffer_ + start_, kept);
            start_ = 0;
            end_ = kept;
            if (kept == sizeof buffer_ - 1) {
                return nullptr;
            }
            const size_t got = semihosting::read(file_, buffer_ + end_, sizeof buffer_ - 1 - end_);
            if (got == 0) {
                if (end_ == 0) {
                    return nullptr;
                }
                buffer_[end_] = '\0';  // a last line without a newline
                start_ = end_;
                return buffer_;
            }
            end_ += got;
        }
    }

private:
    int file_ = -1;
    char buffer_[QUORIN_LINE_BUFFER] = {};
    size_t start_ = 0, end_ = 0;
};

Lines lines;  // in .bss: no heap, and too big for the stack

const char* self_check_name(int result) {
    switch (result) {
        case ALGORITHM_QUORIN_SELF_CHECK_PASSED:
            return "passed";
        case ALGORITHM_QUORIN_SELF_CHECK_CONTRACTION:
            return "contraction";
        case ALGORITHM_QUORIN_SELF_CHECK_REASSOCIATION:
            return "reassociation";
        case ALGORITHM_QUORIN_SELF_CHECK_RECIPROCAL:
            return "reciprocal";
        case ALGORITHM_QUORIN_SELF_CHECK_FLUSH_TO_ZERO:
            return "flush-to-zero";
        case ALGORITHM_QUORIN_SELF_CHECK_ROUNDING_MODE:
            return "rounding mode";
        case ALGORITHM_QUORIN_SELF_CHECK_SINGLE_PRECISION_CONSTANTS:
            return "single-precision constants";
        case ALGORITHM_QUORIN_SELF_CHECK_FINITE_MATH:
            return "finite math";
        default:
            return "(no such result)";
    }
}

// The words of the command line after the program's name, one at a time.
struct Options {
    const char* fpu = "nearest";
    bool list = false;
    bool vectors = true;
    bool understood = true;
};

bool starts_with(const char* text, const char* prefix) {
    while (*prefix != '\0' && *text == *prefix) {
        ++text;
        ++prefix;
    }
    return *prefix == '\0';
}

Options read_options(char* text) {
    Options options;
    bool program_name = true;
    for (char* at = text; *at != '\0';) {
        while (*at == ' ') {
            ++at;
        }
        if (*at == '\0') {
            break;
        }
        char* word = at;
        while (*at != ' ' && *at != '\0') {
            ++at;
        }
        if (*at == ' ') {
            *at++ = '\0';
        }
        if (program_name) {
            program_name = false;
        } else if (starts_with(word, "fpu=")) {
            options.fpu = word + 4;
        } else if (equal(word, "list")) {
            options.list = true;
        } else if (equal(word, "no-vectors")) {
            options.vectors = false;
        } else {
            semihosting::write("unknown word on the command line: ");
            semihosting::write(word);
            semihosting::write("\n");
            options.understood = false;
        }
    }
    return options;
}

char command_line[256];

}  // namespace

extern "C" int quorin_test() {
    const Options options =
        read_options(semihosting::command_line(command_line, sizeof command_line));
    if (!options.understood) {
        return 1;
    }
    if (!fpu::set_mode(options.fpu)) {
        semihosting::write("this FPU has no mode ");
        semihosting::write(options.fpu);
        semihosting::write("\n");
        return 1;
    }
    const int self_check = algorithm_quorin_self_check();
    semihosting::write("self-check: ");
    semihosting::write(self_check_name(self_check));
    semihosting::write("\n");
    if (!options.vectors) {
        return self_check == ALGORITHM_QUORIN_SELF_CHECK_PASSED ? 0 : 1;
    }

    const int file = semihosting::open_for_reading(QUORIN_VECTOR_FILE);
    if (file < 0) {
        semihosting::write("cannot open " QUORIN_VECTOR_FILE "\n");
        return 1;
    }
    lines.open(file);
    uint64_t calls = 0, differing = 0, malformed = 0, line_number = 0;
    constexpr uint64_t shown = 10;
    while (char* line = lines.next()) {
        ++line_number;
        if (line[0] == '#' || line[0] == '\0') {
            continue;
        }
        Call call;
        const Export* e = parse_line(line, call);
        const Result result = e != nullptr ? e->check(call, deepest_call[e - exports])
                                           : Result{Outcome::malformed, 0, 0};
        if (result.outcome == Outcome::same) {
            ++calls;
            continue;
        }
        if (options.list && result.outcome == Outcome::differs) {
            semihosting::write("differs: ");
            semihosting::write_unsigned(line_number);
            semihosting::write("\n");
        } else if (differing + malformed < shown) {
            semihosting::write(QUORIN_VECTOR_FILE ":");
            semihosting::write_unsigned(line_number);
            if (result.outcome == Outcome::malformed) {
                semihosting::write(": not a call of an export\n");
            } else {
                semihosting::write(": ");
                semihosting::write(e->name);
                semihosting::write(" gives ");
                semihosting::write_hex(result.got, 16);
                semihosting::write(", expected ");
                semihosting::write_hex(result.expected, 16);
                semihosting::write("\n");
            }
        }
        if (result.outcome == Outcome::malformed) {
            ++malformed;
        } else {
            ++calls;
            ++differing;
        }
    }
    semihosting::write("stack per call, most over the file, in bytes:");
    for (size_t i = 0; i < export_count; ++i) {
        semihosting::write(" ");
        semihosting::write(exports[i].name);
        semihosting::write(" ");
        if (deepest_call[i] >= stack_window) {
            semihosting::write("over ");
        }
        semihosting::write_unsigned(deepest_call[i]);
    }
    semihosting::write("\n");
    semihosting::write_unsigned(calls);
    semihosting::write(" calls, ");
    semihosting::write_unsigned(differing);
    semihosting::write(" with other bits, ");
    semihosting::write_unsigned(malformed);
    semihosting::write(" lines not read\n");
    return (self_check == ALGORITHM_QUORIN_SELF_CHECK_PASSED && calls > 0 && differing == 0 &&
            malformed == 0)
               ? 0
               : 1;
}

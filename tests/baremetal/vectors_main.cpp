// The reference vector file, every call checked bit for bit on the board:
// read from the host through semihosting a block at a time, one line
//   getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:4031b66f6b56d5c1
// per call (`i:` a decimal int, `d:` a double's 16-hex-digit bit pattern,
// '#' a comment), compared as the host's vector test compares them. The first differences are
// printed with both bit patterns; the program fails on any difference, on a line it cannot read,
// and on a file with no call in it. No C++ standard library, no heap.
//
//   vectors reference-vectors.txt    (the name is fixed at build time)
#include <stddef.h>
#include <stdint.h>

#include "algorithm-quorin.h"
#include "semihosting.hpp"

#ifndef QUORIN_VECTOR_FILE
#error "QUORIN_VECTOR_FILE names the vector file"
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

template <typename R, typename... A, unsigned... I>
R invoke(R (*f)(A...), const Call& call, Indices<I...>) {
    return f(Kind<A>::of(call.arguments[I])...);
}

enum class Outcome { same, differs, malformed };

struct Result {
    Outcome outcome;
    uint64_t got, expected;
};

// Calls `f` with the line's arguments, once their number and kinds match
// its signature, and compares the bits of its result with the line's.
template <typename R, typename... A>
Result check(R (*f)(A...), const Call& call) {
    constexpr char kinds[] = {Kind<A>::tag...};
    if (call.count != static_cast<int>(sizeof...(A)) || call.result_kind != Kind<R>::tag) {
        return {Outcome::malformed, 0, 0};
    }
    for (int i = 0; i < call.count; ++i) {
        if (call.kinds[i] != kinds[i]) {
            return {Outcome::malformed, 0, 0};
        }
    }
    const R got = invoke(f, call, typename MakeIndices<sizeof...(A)>::type{});
    const R expected = Kind<R>::of(call.result);
    return {Kind<R>::same(expected, got) ? Outcome::same : Outcome::differs, Kind<R>::bits(got),
            Kind<R>::bits(expected)};
}

struct Export {
    const char* name;
    Result (*check)(const Call&);
};

// Every export of src/exports.list.
#define QUORIN_EXPORT(result, name, ...) {#name, [](const Call& c) { return check(name, c); }},
const Export exports[] = {
#include "quorin_exports.inc"
};
#undef QUORIN_EXPORT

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
    char buffer_[64 * 1024] = {};
    size_t start_ = 0, end_ = 0;
};

Lines lines;  // in .bss: no heap, and too big for the stack

}  // namespace

extern "C" int quorin_test() {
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
        const Result result = e != nullptr ? e->check(call) : Result{Outcome::malformed, 0, 0};
        if (result.outcome == Outcome::same) {
            ++calls;
            continue;
        }
        if (differing + malformed < shown) {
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
    semihosting::write_unsigned(calls);
    semihosting::write(" calls, ");
    semihosting::write_unsigned(differing);
    semihosting::write(" with other bits, ");
    semihosting::write_unsigned(malformed);
    semihosting::write(" lines not read\n");
    return (calls > 0 && differing == 0 && malformed == 0) ? 0 : 1;
}

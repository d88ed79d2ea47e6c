// Every call in a vector file, checked bit for bit against the library: the
// reference vectors, which come from an independent model of the formulas
// (tests/reference/model.py), and the worked values
// (tests/reference/worked-values.txt), so the expected bits never come from
// the code under test. The file is named on the command line, relative to
// the working directory, so the same command runs natively, under an
// emulator and under Wine:
//
//   quorin_vectors_test reference-vectors.txt
//   quorin_vectors_test worked-values.txt
#include <gtest/gtest.h>

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "algorithm-quorin.h"
#include "bits.hpp"
#include "conventions.hpp"

namespace {

std::string vector_file;

// One line of the file: "getBFR i:1 d:4036cccccccccccd i:500 i:30 -> d:...".
struct Call {
    int line = 0;
    std::vector<std::string> arguments;
    std::string result;
};

// i:<decimal int>
bool parse(const std::string& field, int& value) {
    if (field.size() < 3 || field.compare(0, 2, "i:") != 0) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(field.c_str() + 2, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// d:<16 hex digits>, the double's bit pattern.
bool parse(const std::string& field, double& value) {
    if (field.size() != 18 || field.compare(0, 2, "d:") != 0 ||
        field.find_first_not_of("0123456789abcdef", 2) != std::string::npos) {
        return false;
    }
    const std::uint64_t bits = std::strtoull(field.c_str() + 2, nullptr, 16);
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

std::string show(int value) { return "i:" + std::to_string(value); }

std::string show(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "d:%016" PRIx64 " (%.17g)", quorin_test::bits_of(value),
                  value);
    return text;
}

bool same(int expected, int actual) { return expected == actual; }

// Bit for bit, under the NaN rule of bits.hpp.
bool same(double expected, double actual) { return quorin_test::same_bits(expected, actual); }

enum class Outcome { matches, differs, malformed };

// Checks one call against an export; on a difference, `report` names the
// call, its arguments and both results.
using Checker = std::function<Outcome(const std::string& name, const Call&, std::string& report)>;

template <typename Result, typename... Args, std::size_t... I>
Outcome check_call(Result (*figure)(Args...), const std::string& name, const Call& call,
                   std::string& report, std::index_sequence<I...>) {
    std::tuple<Args...> args{};
    Result expected{};
    if (call.arguments.size() != sizeof...(Args) ||
        !(parse(call.arguments[I], std::get<I>(args)) && ... && parse(call.result, expected))) {
        return Outcome::malformed;
    }
    const Result actual = std::apply(figure, args);
    if (same(expected, actual)) {
        return Outcome::matches;
    }
    std::ostringstream text;
    text << name << '(';
    ((text << (I == 0 ? "" : ", ") << show(std::get<I>(args))), ...);
    text << ")\n    expected " << show(expected) << "\n    actual   " << show(actual)
         << "\n    (line " << call.line << " of " << vector_file << ')';
    report = text.str();
    return Outcome::differs;
}

template <typename Result, typename... Args>
Checker checker_for(Result (*figure)(Args...)) {
    return [figure](const std::string& name, const Call& call, std::string& report) {
        return check_call(figure, name, call, report, std::index_sequence_for<Args...>{});
    };
}

// Every export of src/exports.list, checked through its declaration in the
// public header; then round-to-int, the library's own rounding, which the
// worked values check on its own (the reference vectors hold exports only).
#define QUORIN_EXPORT(result, name, ...) #name,
const std::vector<std::string> export_names = {
#include "quorin_exports.inc"
};
#undef QUORIN_EXPORT
const std::string helper_name = "round_to_int";

std::vector<std::string> checked_names() {
    std::vector<std::string> names = export_names;
    names.push_back(helper_name);
    return names;
}

const std::map<std::string, Checker>& exports() {
#define QUORIN_EXPORT(result, name, ...) {#name, checker_for(name)},
    static const std::map<std::string, Checker> table = {
#include "quorin_exports.inc"
        {helper_name, checker_for(quorin::round_to_int)},
    };
#undef QUORIN_EXPORT
    return table;
}

struct VectorFile {
    bool opened = false;
    std::map<std::string, std::vector<Call>> calls;  // by export
    std::vector<std::string> malformed;              // lines that are not a call
};

VectorFile read_vectors() {
    VectorFile file;
    std::ifstream in(vector_file);
    file.opened = static_cast<bool>(in);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        if (text.empty() || text[0] == '#') {
            continue;
        }
        std::istringstream fields(text);
        std::string name;
        fields >> name;
        Call call;
        call.line = number;
        bool arrow = false;
        for (std::string field; fields >> field;) {
            if (field == "->") {
                arrow = true;
            } else if (arrow) {
                call.result = field;
            } else {
                call.arguments.push_back(field);
            }
        }
        if (!arrow || call.result.empty() || exports().count(name) == 0) {
            file.malformed.push_back("line " + std::to_string(number) + ": " + text);
            continue;
        }
        file.calls[name].push_back(std::move(call));
    }
    return file;
}

const VectorFile& vectors() {
    static const VectorFile file = read_vectors();
    return file;
}

TEST(ReferenceVectorFile, ReadsAndEveryLineIsACall) {
    ASSERT_TRUE(vectors().opened) << "cannot read " << vector_file;
    for (const std::string& line : vectors().malformed) {
        ADD_FAILURE() << "not a call of an export: " << line;
    }
}

class ReferenceVectors : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceVectors, EveryCallMatchesBitForBit) {
    const std::string& name = GetParam();
    const auto found = vectors().calls.find(name);
    if (found == vectors().calls.end() && name == helper_name) {
        GTEST_SKIP() << vector_file << " holds no call of " << name;
    }
    ASSERT_NE(vectors().calls.end(), found) << vector_file << " holds no call of " << name;

    // A broken formula usually breaks thousands of calls: show the first
    // few in full, then how many there are.
    constexpr int shown = 10;
    int differing = 0;
    const Checker& check = exports().at(name);
    for (const Call& call : found->second) {
        std::string report;
        switch (check(name, call, report)) {
            case Outcome::matches:
                break;
            case Outcome::malformed:
                ADD_FAILURE() << "line " << call.line << " of " << vector_file
                              << " does not fit the signature of " << name;
                break;
            case Outcome::differs:
                if (++differing <= shown) {
                    ADD_FAILURE() << report;
                }
                break;
        }
    }
    EXPECT_EQ(0, differing) << differing << " of " << found->second.size() << " calls of " << name
                            << " differ from the reference";
}

INSTANTIATE_TEST_SUITE_P(Exports, ReferenceVectors, ::testing::ValuesIn(checked_names()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <reference vector file>\n", argv[0]);
        return 2;
    }
    vector_file = argv[1];
    return RUN_ALL_TESTS();
}

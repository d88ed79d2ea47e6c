// Tables of cases: one row per call, its expected result and why the row is
// there. A failing row names the call, so a table reads like the list of
// figures it checks.
#ifndef QUORIN_TESTS_TABLE_HPP
#define QUORIN_TESTS_TABLE_HPP

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>

#include "bits.hpp"

namespace quorin_test {

template <typename Function>
struct Table;

template <typename Result, typename... Args>
struct Table<Result(Args...)> {
    struct Row {
        std::tuple<Args...> args;
        Result expected;
        const char* why;
    };
};

// The row type for one export: RowOf<decltype(getBFR)>.
template <typename Function>
using RowOf = typename Table<Function>::Row;

template <typename Result, typename... Args, std::size_t N>
void check_table(const char* name, Result (*function)(Args...),
                 const typename Table<Result(Args...)>::Row (&rows)[N]) {
    for (const auto& row : rows) {
        const std::string call =
            std::apply([name](auto... a) { return call_text(name, a...); }, row.args);
        SCOPED_TRACE(call + (row.why[0] != '\0' ? std::string("  [") + row.why + "]" : ""));
        const Result actual = std::apply(function, row.args);
        if constexpr (std::is_same_v<Result, double>) {
            EXPECT_SAME_BITS(row.expected, actual);
        } else {
            EXPECT_EQ(row.expected, actual);
        }
    }
}

}  // namespace quorin_test

#endif

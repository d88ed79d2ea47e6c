// The steps report.json describes (description.hpp), run on their own:
// each export called by name with its arguments, each formula evaluated
// one operation at a time in its grouping. Over a grid of people, every
// figure has the bits of the core's chain, and a gated figure below its
// gate is the value the description gives.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "algorithm-quorin.h"
#include "bits.hpp"
#include "description.hpp"
#include "fields.hpp"
#include "figures.hpp"
#include "report.hpp"

namespace {

using namespace quorin_report;

using Call = double (*)(const double*);

// Unpacks the array into the parameter list, casting each double to its parameter's type: an age
// held as 30.0 arrives as the int 30. An int result widens to double without loss.
template <typename R, typename... A, std::size_t... I>
double call_with(R (*f)(A...), const double* arguments, std::index_sequence<I...>) {
    return static_cast<double>(f(static_cast<A>(arguments[I])...));
}

template <typename R, typename... A>
constexpr std::size_t arity(R (*)(A...)) {
    return sizeof...(A);
}

// Taking the function as a template argument gives each export a wrapper of the one type Call, so
// exports of different signatures fit in one map. The wrapper reads as many doubles as the export
// has parameters, so the array must hold at least that many.
template <auto f>
double by_name(const double* arguments) {
    return call_with(f, arguments, std::make_index_sequence<arity(f)>{});
}

// The include expands to one entry per export. The arity is stored beside the wrapper because Call
// no longer shows it, and the caller has to check it before calling.
const std::map<std::string_view, std::pair<Call, std::size_t>> exports = {
#define QUORIN_EXPORT(result, name, ...) {#name, {&by_name<&name>, arity(&name)}},
#include "quorin_exports.inc"
#undef QUORIN_EXPORT
};

using Values = std::map<std::string, double, std::less<>>;

// A formula of names, numbers, + - * / and parentheses, evaluated as it
// is grouped: "(a * b) / 100" is one product, then one quotient.
class Formula {
public:
    // Keeps a view and a reference, not copies: the text and the map must outlive the object.
    Formula(std::string_view text, const Values& values) : text_(text), values_(values) {}

    // Descends from sum to product to term, and back to sum inside parentheses, which gives * and
    // / their precedence. The position is not reset, so an object evaluates once. Trailing blanks
    // are already skipped by the last peek and don't count as left over.
    double value() {
        const double x = sum();
        EXPECT_EQ(at_, text_.size()) << "left over in '" << text_ << "'";
        return x;
    }

private:
    // Works from left to right, so "a - b + c" is (a - b) + c. Grouping it otherwise could round
    // differently and change the last bits.
    double sum() {
        double x = product();
        while (peek() == '+' || peek() == '-') {
            // peek has moved past any blanks, so at_ stands on the operator itself.
            const char op = text_[at_++];
            const double y = product();
            x = op == '+' ? x + y : x - y;
        }
        return x;
    }

    double product() {
        double x = term();
        while (peek() == '*' || peek() == '/') {
            const char op = text_[at_++];
            const double y = term();
            x = op == '*' ? x * y : x / y;
        }
        return x;
    }

    // A term is a sum in parentheses, a number or a name; a sign in front of a term is not part of
    // the grammar.
    double term() {
        if (peek() == '(') {
            ++at_;
            const double x = sum();
            EXPECT_EQ(peek(), ')') << "in '" << text_ << "'";
            ++at_;
            return x;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                      text_[at_] == '_' || text_[at_] == '.')) {
            ++at_;
        }
        const std::string word(text_.substr(start, at_ - start));
        if (std::isdigit(static_cast<unsigned char>(word.front()))) {
            return std::stod(word);
        }
        const auto found = values_.find(word);
        EXPECT_NE(found, values_.end()) << "'" << word << "' is no input or earlier figure";
        // The failed expectation doesn't stop the test, so 0.0 stands in rather than reading
        // through the end iterator.
        return found == values_.end() ? 0.0 : found->second;
    }

    // Skips blanks for good, moving at_. At the end it gives '\0', which matches no operator and
    // so ends the loops above.
    char peek() {
        while (at_ < text_.size() && text_[at_] == ' ') {
            ++at_;
        }
        return at_ < text_.size() ? text_[at_] : '\0';
    }

    std::string_view text_;
    const Values& values_;
    std::size_t at_ = 0;
};

// Every figure of m as the description makes it.
void run_description(const Measurement& m, double* out) {
    Values values = {
        {"sex_code", m.sex_code},           {"age", m.age},
        {"height_cm", m.height_cm},         {"weight_kg", m.weight_kg},
        {"impedance_ohm", m.impedance_ohm}, {"hydration_pct", m.hydration_pct},
    };
    for (std::size_t i = 0; i < figure_count; ++i) {
        const Making& made = makings[i];
        if (made.function.empty()) {
            out[i] = Formula(made.formula, values).value();
        } else {
            const auto found = exports.find(made.function);
            // ASSERT_ macros return from the function, which must therefore be void; that is why
            // the figures go out through a pointer.
            ASSERT_NE(found, exports.end()) << made.function << " is no export";
            ASSERT_EQ(found->second.second, made.argument_count) << made.function;
            // Six slots bound the number of arguments: an export with more parameters needs a
            // larger array here.
            double arguments[6] = {};
            for (std::size_t k = 0; k < made.argument_count; ++k) {
                const Argument& argument = made.arguments[k];
                if (argument.name.empty()) {
                    arguments[k] = argument.number;
                } else {
                    const auto value = values.find(argument.name);
                    // Only inputs and figures from earlier rows are in the map, so this also
                    // checks that the table lists a figure after those it is made from.
                    ASSERT_NE(value, values.end())
                        << made.function << ": '" << argument.name << "' is not made yet";
                    arguments[k] = value->second;
                }
            }
            out[i] = found->second.first(arguments);
        }
        // Added only after the figure is made, so later rows can use it by its key. emplace leaves
        // an existing entry alone, so a key must not repeat an input's name or another key.
        values.emplace(std::string(figures[i].key), out[i]);
    }
}

// Runs 2 * 13 * 6 * 6 * 5 * 3 = 14040 people, comparing every figure of each.
TEST(ReportDescription, MakesTheChainsBitsForEveryone) {
    for (const int sex : {1, 2}) {
        // Neighbouring ages such as 17 and 18 fall on either side of a gate at 17, so both the
        // gate value and the computed one are checked.
        for (const int age : {0, 4, 5, 9, 10, 14, 15, 17, 18, 30, 61, 99, 150}) {
            for (const int height : {30, 120, 163, 175, 210, 300}) {
                for (const double weight : {1.0, 9.5, 48.3, 70.0, 112.25, 700.0}) {
                    for (const int impedance : {1, 180, 500, 1250, 10000}) {
                        for (const double hydration : {0.5, 73.2, 100.0}) {
                            Measurement m;
                            m.sex_code = sex;
                            m.age = age;
                            m.height_cm = height;
                            m.weight_kg = weight;
                            m.impedance_ohm = impedance;
                            m.hydration_pct = hydration;
                            double described[figure_count];
                            run_description(m, described);
                            const Report report = compute_report(m);
                            for (std::size_t i = 0; i < figure_count; ++i) {
                                EXPECT_SAME_BITS(report.values[i], described[i])
                                    << figures[i].key << " of sex " << sex << ", age " << age
                                    << ", " << height << " cm, " << weight << " kg, " << impedance
                                    << " ohm, " << hydration << " %";
                                const Making& made = makings[i];
                                // The gate age itself is still gated: with a gate at 17, a person
                                // of 17 gets the gate value and one of 18 does not. The value is
                                // compared with the core's report, not with the described chain.
                                if (figures[i].gated && age <= figures[i].gate_age) {
                                    EXPECT_SAME_BITS(made.gate_is_age ? age : made.gate_value,
                                                     report.values[i])
                                        << figures[i].key << " below its gate, age " << age;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

}  // namespace

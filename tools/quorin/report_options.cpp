#include "report_options.hpp"

#include <optional>
#include <string>

#include "arguments.hpp"

namespace quorin_tool {

namespace {

enum class Field { sex, age, height, weight, impedance, hydration };

struct Option {
    const char* name;
    Field field;
    bool required;
};

constexpr Option valued_options[] = {
    {"--sex", Field::sex, true},
    {"--age", Field::age, true},
    {"--height", Field::height, true},
    {"--weight", Field::weight, true},
    {"--impedance", Field::impedance, true},
    {"--hydration", Field::hydration, false},
};

constexpr std::size_t option_count = sizeof valued_options / sizeof valued_options[0];

// Reads one option's value into the measurement.
void store(const Option& option, std::string_view text, Measurement& m) {
    switch (option.field) {
        case Field::sex:
            m.sex = parse_sex(option.name, text);
            break;
        case Field::age:
            m.age = parse_int(option.name, text);
            break;
        case Field::height:
            m.height_cm = parse_int(option.name, text);
            if (!(m.height_cm > 0)) {
                throw UsageError(std::string(option.name) + ": " + quoted(text) +
                                 " is not positive");
            }
            break;
        case Field::weight:
            m.weight_kg = parse_double(option.name, text);
            if (!(m.weight_kg > 0.0)) {  // NaN is not positive either
                throw UsageError(std::string(option.name) + ": " + quoted(text) +
                                 " is not positive");
            }
            break;
        case Field::impedance:
            m.impedance_ohm = parse_int(option.name, text);
            break;
        case Field::hydration:
            m.hydration_pct = parse_double(option.name, text);
            break;
    }
}

}  // namespace

ReportRequest parse_report_options(const std::vector<std::string_view>& options) {
    ReportRequest request;
    bool given[option_count] = {};

    for (std::size_t i = 0; i < options.size(); ++i) {
        std::string_view word = options[i];
        if (word == "--json") {
            request.json = true;
            continue;
        }
        // --name VALUE or --name=VALUE
        std::optional<std::string_view> value;
        if (const auto equals = word.find('='); word.substr(0, 2) == "--" && equals != word.npos) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        std::size_t index = 0;
        while (index < option_count && word != valued_options[index].name) {
            ++index;
        }
        if (index == option_count) {
            throw UsageError(word.substr(0, 1) == "-"
                                 ? "report: unknown option " + quoted(word)
                                 : "report: unexpected argument " + quoted(word));
        }
        const Option& option = valued_options[index];
        if (given[index]) {
            throw UsageError(std::string(option.name) + ": given twice");
        }
        if (!value) {
            if (i + 1 == options.size()) {
                throw UsageError(std::string(option.name) + ": missing value");
            }
            value = options[++i];
        }
        store(option, *value, request.measurement);
        given[index] = true;
    }

    for (std::size_t index = 0; index < option_count; ++index) {
        if (valued_options[index].required && !given[index]) {
            throw UsageError(std::string("report: missing ") + valued_options[index].name);
        }
    }
    return request;
}

}  // namespace quorin_tool

#include "report_options.hpp"

#include <optional>
#include <string>

#include "arguments.hpp"

namespace quorin_tool {

namespace {

// The measured inputs by option name; --sex is read apart.
struct Option {
    const char* name;
    Quantity quantity;
};

constexpr Option ranged_options[] = {
    {"--age", Quantity::age},
    {"--height", Quantity::height_cm},
    {"--weight", Quantity::weight_kg},
    {"--impedance", Quantity::impedance_ohm},
    {"--hydration", Quantity::hydration_pct},
};

void store(Measurement& m, Quantity q, double x) {
    switch (q) {
        case Quantity::age:
            m.age = static_cast<int>(x);
            break;
        case Quantity::height_cm:
            m.height_cm = static_cast<int>(x);
            break;
        case Quantity::weight_kg:
            m.weight_kg = x;
            break;
        case Quantity::impedance_ohm:
            m.impedance_ohm = static_cast<int>(x);
            break;
        case Quantity::hydration_pct:
            m.hydration_pct = x;
            break;
    }
}

}  // namespace

double read_ranged(std::string_view option, Quantity q, std::string_view text) {
    const Range& r = range_of(q);
    double x = 0.0;
    ReadError error = ReadError::none;
    if (r.integer) {
        int whole = 0;
        error = read_int(text, whole);
        x = whole;
    } else {
        error = read_double(text, x);
    }
    // A number beyond the int or double range is outside the plausible
    // range too, and the range is the more useful thing to say.
    if (error == ReadError::malformed || error == ReadError::underflow) {
        reject(option, text, error, r.integer);
    }
    if (error == ReadError::out_of_range || !in_range(r, x)) {
        throw UsageError(std::string(option) + ": " + quoted(text) + " is out of range (accepted: " +
                         range_text(r) + ")");
    }
    return x;
}

ReportRequest parse_report_options(const std::vector<std::string_view>& options) {
    ReportRequest request;
    constexpr std::size_t count = sizeof ranged_options / sizeof ranged_options[0];
    bool given[count] = {};
    bool sex_given = false;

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
        while (index < count && word != ranged_options[index].name) {
            ++index;
        }
        if (index == count && word != "--sex") {
            throw UsageError(word.substr(0, 1) == "-" ? "unknown option " + quoted(word)
                                                      : "unexpected argument " + quoted(word));
        }
        bool& was_given = index == count ? sex_given : given[index];
        if (was_given) {
            throw UsageError(std::string(word) + ": given twice");
        }
        if (!value) {
            if (i + 1 == options.size()) {
                throw UsageError(std::string(word) + ": missing value");
            }
            value = options[++i];
        }
        if (index == count) {
            request.measurement.sex_code = parse_sex(word, *value);
        } else {
            const Option& option = ranged_options[index];
            store(request.measurement, option.quantity, read_ranged(option.name, option.quantity, *value));
        }
        was_given = true;
    }

    if (!sex_given) {
        throw UsageError("missing --sex");
    }
    for (std::size_t index = 0; index < count; ++index) {
        if (!range_of(ranged_options[index].quantity).has_default && !given[index]) {
            throw UsageError(std::string("missing ") + ranged_options[index].name);
        }
    }
    return request;
}

}  // namespace quorin_tool

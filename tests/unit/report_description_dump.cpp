// Writes report/report.json from the report core's tables: the inputs and
// their ranges (fields.hpp), the figures with their labels, units,
// decimals, gates and bounds (figures.hpp), and how each is made
// (description.hpp). The committed file is this program's output, byte for
// byte (report.description); the target quorin_report_json rewrites it.
#include <cstdio>
#include <string>
#include <string_view>

#include "description.hpp"
#include "display.hpp"
#include "fields.hpp"
#include "figures.hpp"

namespace {

using quorin_report::Bound;
using quorin_report::BoundKind;

// append_shortest adds to the end of a string, so it starts from an empty one here and the result
// is the bare number, ready to be spliced into the JSON.
std::string number(double x) {
    std::string text;
    quorin_report::append_shortest(text, x);
    return text;
}

// A double as a double reads in JSON: 5.0, 0.02 (an int figure's numbers
// are ints: 1, 20).
std::string real(double x) {
    // The test is on the text, not the value: "5" has neither a point nor an exponent and becomes
    // "5.0", while "0.02" and "1e+22" already read as doubles and stay as they are.
    std::string text = number(x);
    return text.find_first_of(".e") == std::string::npos ? text + ".0" : text;
}

// Only the quote and the backslash are escaped; other bytes are copied as they stand, so a table's
// text must hold no raw newline or other control character, which a JSON string may not contain.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::string bounds(const Bound* b, std::size_t count, bool integer) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += i ? ", " : "";
        switch (b[i].kind) {
            case BoundKind::number:
                text += integer ? number(b[i].number) : real(b[i].number);
                break;
            case BoundKind::of_weight:
                text += "{\"of_weight\": " + number(b[i].number) + "}";
                break;
            case BoundKind::age_plus:
                text += "{\"age_plus\": " + number(b[i].number) + "}";
                break;
        }
    }
    return text + "]";
}

// Joins row i of figures with row i of makings by index alone, so the two tables must keep the
// same order.
std::string figure(std::size_t i) {
    const quorin_report::Figure& f = quorin_report::figures[i];
    const quorin_report::Making& made = quorin_report::makings[i];
    std::string text = "{\"key\": " + quoted(f.key) + ", \"label\": " + quoted(f.label) +
                       ", \"unit\": " + quoted(f.unit) +
                       ", \"decimals\": " + std::to_string(f.decimals);
    // An empty function name marks a figure made by a formula. It returns here, so such a figure
    // is written without a gate, bounds or arguments.
    if (made.function.empty()) {
        return text + ", \"formula\": " + quoted(made.formula) + "}";
    }
    text += ", \"function\": " + quoted(made.function);
    if (f.gated) {
        const std::string value = made.gate_is_age ? quoted("age")
                                  : f.integer      ? number(made.gate_value)
                                                   : real(made.gate_value);
        text += ", \"gate\": {\"age\": " + std::to_string(f.gate_age) + ", \"value\": " + value +
                "}, \"lower\": " + bounds(f.lower, f.lower_count, f.integer) +
                ", \"upper\": " + bounds(f.upper, f.upper_count, f.integer);
    }
    text += ", \"arguments\": [";
    for (std::size_t k = 0; k < made.argument_count; ++k) {
        const quorin_report::Argument& argument = made.arguments[k];
        text += k ? ", " : "";
        // An empty name marks a literal argument. It is written as a double even where the export
        // takes an int, so 1 appears as 1.0.
        text += argument.name.empty() ? real(argument.number) : quoted(argument.name);
    }
    return text + "]}";
}

}  // namespace

// Writes to the file named by the first argument, or to standard output.
int main(int argc, char** argv) {
    using namespace quorin_report;
    std::string out = "{\n  \"about\": " + quoted(description_about) + ",\n  \"ranges\": {";
    // Becomes ",\n" only once an entry is written; the loop skips fields without a range, so an
    // index could not tell which entry comes first.
    const char* comma = "\n";
    for (const FieldInfo& f : fields) {
        if (!f.ranged) {
            continue;
        }
        out += comma;
        // The key says whether the lower limit itself is allowed: "min" includes it, "above"
        // leaves it out.
        out += "    " + quoted(name_of(f.id, Naming::json)) + ": {" +
               quoted(f.low_included ? "min" : "above") + ": " + number(f.low) +
               ", \"max\": " + number(f.high) + ", \"unit\": " + quoted(f.unit) +
               ", \"integer\": " + (f.integer ? "true" : "false");
        if (f.has_default) {
            out += ", \"default\": " + number(f.default_value);
        }
        out += "}";
        comma = ",\n";
    }
    out += "\n  },\n  \"figures\": [";
    for (std::size_t i = 0; i < figure_count; ++i) {
        out += (i ? ",\n    " : "\n    ") + figure(i);
    }
    out += "\n  ]\n}\n";
    // Binary mode keeps each "\n" a single byte on Windows too, as a byte for byte comparison
    // needs.
    std::FILE* file = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
    // The order matters: the null test comes before fwrite uses the file, and fclose is checked
    // because buffered bytes may fail to reach the disk only then.
    if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() ||
        (file != stdout && std::fclose(file) != 0)) {
        std::perror(argc > 1 ? argv[1] : "stdout");
        return 1;
    }
    return 0;
}

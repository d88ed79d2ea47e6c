// Prints the report core's tables (inputs and figures) as JSON, for
// report_description_test.py to hold report/report.json to them.
#include <cstdio>
#include <string>

#include "display.hpp"
#include "fields.hpp"
#include "figures.hpp"

namespace {

using namespace quorin_report;

std::string number(double x) {
    std::string text;
    append_shortest(text, x);
    return text;
}

std::string bounds(const Bound* b, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        text += i ? ", " : "";
        switch (b[i].kind) {
            case BoundKind::number:
                text += number(b[i].number);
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

}  // namespace

int main() {
    std::printf("{\"ranges\": {");
    const char* comma = "";
    for (const FieldInfo& f : fields) {
        if (!f.ranged) {
            continue;
        }
        std::printf("%s\"%s\": {\"%s\": %s, \"max\": %s, \"unit\": \"%s\", \"integer\": %s", comma,
                    std::string(name_of(f.id, Naming::json)).c_str(),
                    f.low_included ? "min" : "above", number(f.low).c_str(), number(f.high).c_str(),
                    std::string(f.unit).c_str(), f.integer ? "true" : "false");
        if (f.has_default) {
            std::printf(", \"default\": %s", number(f.default_value).c_str());
        }
        std::printf("}");
        comma = ", ";
    }
    std::printf("}, \"figures\": [");
    for (std::size_t i = 0; i < figure_count; ++i) {
        const Figure& f = figures[i];
        std::printf(
            "%s{\"key\": \"%s\", \"label\": \"%s\", \"unit\": \"%s\", \"decimals\": %d, "
            "\"gate\": %s, \"lower\": %s, \"upper\": %s}",
            i ? ", " : "", std::string(f.key).c_str(), std::string(f.label).c_str(),
            std::string(f.unit).c_str(), f.decimals,
            f.gated ? std::to_string(f.gate_age).c_str() : "null",
            bounds(f.lower, f.lower_count).c_str(), bounds(f.upper, f.upper_count).c_str());
    }
    std::printf("]}\n");
    return 0;
}

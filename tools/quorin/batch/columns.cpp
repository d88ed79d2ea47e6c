#include "batch/columns.hpp"

#include <string_view>

#include "arguments.hpp"

namespace quorin_tool {

namespace {

constexpr const char* input_names[input_count] = {
    "sex", "age", "height_cm", "weight_kg", "impedance", "hydration",
};

// A header name as it is matched: without surrounding blanks, in lower
// case.
std::string normalized(std::string_view name) {
    std::string out(without_blanks(name));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

std::string_view without_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Columns::display_name(std::size_t column) const {
    const std::string_view name = without_blanks(names[column]);
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return quoted(name);
        }
    }
    return std::string(name);
}

Columns map_columns(const CsvRecord& header) {
    Columns columns;
    columns.header_text = std::string(header.text);
    std::vector<std::string> keys;
    bool found[input_count] = {};
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string_view name = header.fields[i].text;
        std::string key = normalized(name);
        for (std::size_t j = 0; j < keys.size(); ++j) {
            if (keys[j] == key) {
                throw UsageError("column " + quoted(name) + " appears twice (columns " +
                                 std::to_string(j + 1) + " and " + std::to_string(i + 1) + ")");
            }
        }
        std::size_t input = 0;
        while (input < input_count && key != input_names[input]) {
            ++input;
        }
        if (input < input_count) {
            found[input] = true;
            columns.of[input] = i;
        } else {
            columns.passed.push_back(i);
        }
        columns.names.emplace_back(name);
        keys.push_back(std::move(key));
    }
    for (std::size_t input = 0; input < input_count; ++input) {
        if (!found[input] && static_cast<Input>(input) != Input::hydration) {
            throw UsageError(std::string("no column '") + input_names[input] +
                             "' in the header (it needs sex, age, height_cm, weight_kg and "
                             "impedance; hydration is optional)");
        }
    }
    columns.has_hydration = found[static_cast<std::size_t>(Input::hydration)];
    return columns;
}

}  // namespace quorin_tool

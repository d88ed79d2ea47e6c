// The thirteen exports by name, for `quorin call`: each with its parameter
// names in the function's own order, called with raw arguments.
#ifndef QUORIN_TOOL_EXPORTS_HPP
#define QUORIN_TOOL_EXPORTS_HPP

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorin_tool {

// An export's result: the int figures stay ints.
using Result = std::variant<int, double>;

struct Export {
    std::string name;
    std::vector<std::string> parameters;  // "int sex", "double bmi", ...
    std::string result_type;              // "int" or "double"
    // Parses one argument per parameter (a UsageError names the first bad
    // one) and calls the export. The count is checked by the caller.
    Result (*call)(const Export& self, const std::vector<std::string_view>& arguments);

    // "double getBFR(int sex, double bmi, int impedance, int age)"
    std::string signature() const;
};

// In the order of the header.
const std::vector<Export>& exports();

// nullptr for a name that is not one of the thirteen.
const Export* find_export(std::string_view name);

}  // namespace quorin_tool

#endif

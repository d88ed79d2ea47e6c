#include "format.hpp"

#include <charconv>
#include <variant>

namespace quorin_tool {

std::string format_result(const Result& result) {
    std::string out;
    if (const int* i = std::get_if<int>(&result)) {
        char text[shortest_max];
        out.append(text, std::to_chars(text, text + sizeof text, *i).ptr);
    } else {
        append_shortest(out, std::get<double>(result));
    }
    return out + "\n";
}

}  // namespace quorin_tool

/*
 * Turns the result of one exported call into the line printed for it: an int in plain decimal, a
 * double through the report core's append_shortest.
 */
#include "format.hpp"

#include <charconv>
#include <variant>

#include "display.hpp"  // the report core

namespace quorin_tool {

std::string format_result(const Result& result) {
    std::string out;
    if (const int* i = std::get_if<int>(&result)) {
        char text[quorin_report::shortest_max];
        out.append(text, std::to_chars(text, text + sizeof text, *i).ptr);
    } else {
        quorin_report::append_shortest(out, std::get<double>(result));
    }
    return out + "\n";
}

}  // namespace quorin_tool

// The C face's JSON object of a result: json.hpp's writer, which needs no
// C++ runtime, into a block on the stack.
#include <cstring>

#include "c_face.hpp"
#include "json.hpp"
#include "quorin_report.h"

using namespace quorin_report;

extern "C" size_t quorin_report_json(const quorin_result* result, int one_line, char* out,
                                     size_t capacity) {
    char text[json_room];
    const char* const end =
        write_json(text, c_face::measurement_of(*result), c_face::report_of(*result),
                   one_line ? JsonLayout::one_line : JsonLayout::indented);
    const auto length = static_cast<size_t>(end - text);
    if (length < capacity && out != nullptr) {
        std::memcpy(out, text, length);
        out[length] = '\0';
    }
    return length;
}

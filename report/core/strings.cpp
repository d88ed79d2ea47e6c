// The core's texts as std::string, for the hosts that have a C++ runtime
// (quorin, batch, the history reader, the Python extension). The core
// itself writes them in place (message.hpp) and needs none.
#include <string>

#include "numbers.hpp"
#include "report.hpp"

namespace quorin_report {

std::string quoted(std::string_view text) {
    Message out;
    append_quoted(out, text);
    return std::string(out.view());
}

std::string range_text(const FieldInfo& f) {
    Message out;
    append_range(out, f);
    return std::string(out.view());
}

}  // namespace quorin_report

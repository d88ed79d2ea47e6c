/*
 * Turns the words after "quorin report" into a request holding the given texts unconverted; the
 * scan hands each value to a callback, which files it under its field.
 */
#include "report_options.hpp"

#include <string>

#include "command_line.hpp"

namespace quorin_tool {

ReportRequest parse_report_options(const std::vector<std::string_view>& options) {
    // The measured inputs, then --json.
    std::vector<AcceptedOption> accepted;
    // Accepted options keep the order of measured_options, so the index the scan passes back also
    // picks the field. --json must come after them; with six inputs it gets index 6.
    for (const MeasuredOption& option : measured_options) {
        accepted.push_back({name_of(option.field, quorin_report::Naming::option), Takes::value});
    }
    const std::size_t json = accepted.size();
    accepted.push_back({"--json", Takes::nothing});

    ReportRequest request;
    request.request.naming = quorin_report::Naming::option;
    const Scanned scanned = scan_command_line(
        options, accepted, Positionals::refused, [&](std::size_t index, std::string_view text) {
            const auto field = static_cast<std::size_t>(measured_options[index].field);
            request.request.values[field] = quorin_report::Value::of_text(text);
        });
    request.help = scanned.help;
    request.json = scanned.given[json];
    return request;
}

}  // namespace quorin_tool

#include "report_options.hpp"

#include <string>

#include "arguments.hpp"
#include "command_line.hpp"

namespace quorin_tool {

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
    // --sex, then the ranged inputs, then --json.
    std::vector<AcceptedOption> accepted = {{"--sex", Takes::value}};
    for (const RangedOption& option : ranged_options) {
        accepted.push_back({option.name, Takes::value});
    }
    const std::size_t json = accepted.size();
    accepted.push_back({"--json", Takes::nothing});

    ReportRequest request;
    const Scanned scanned = scan_command_line(
        options, accepted, Positionals::refused, [&](std::size_t index, std::string_view text) {
            if (index == 0) {
                request.measurement.sex_code = parse_sex("--sex", text);
                return;
            }
            const RangedOption& option = ranged_options[index - 1];
            set_input(request.measurement, option.quantity,
                      read_ranged(option.name, option.quantity, text));
        });
    request.help = scanned.help;
    if (request.help) {
        return request;
    }
    request.json = scanned.given[json];
    for (std::size_t index = 0; index < json; ++index) {
        const bool has_default =
            index > 0 && range_of(ranged_options[index - 1].quantity).has_default;
        if (!scanned.given[index] && !has_default) {
            throw UsageError("missing " + std::string(accepted[index].name));
        }
    }
    return request;
}

}  // namespace quorin_tool

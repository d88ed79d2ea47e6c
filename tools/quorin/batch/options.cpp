#include "batch/options.hpp"

#include "arguments.hpp"
#include "command_line.hpp"
#include "report.hpp"  // the report core

namespace quorin_tool {

namespace {

char delimiter_of(std::string_view text) {
    if (text == ",") {
        return ',';
    }
    if (text == ";") {
        return ';';
    }
    if (text == "tab" || text == "\t") {
        return '\t';
    }
    throw UsageError("--delimiter: " + quoted(text) + " is not ',', ';' or tab");
}

BatchFormat format_of(std::string_view text) {
    if (text == "csv") {
        return BatchFormat::csv;
    }
    if (text == "jsonl") {
        return BatchFormat::jsonl;
    }
    throw UsageError("--format: " + quoted(text) + " is not csv or jsonl");
}

}  // namespace

BatchRequest parse_batch_options(const std::vector<std::string_view>& words) {
    enum Option : std::size_t { format, hydration, delimiter, decimal_comma, replace, quiet };
    const std::vector<AcceptedOption> accepted = {
        {"--format", Takes::value},
        {"--hydration", Takes::value},
        {"--delimiter", Takes::value},
        {"--decimal-comma", Takes::nothing},
        {"--replace-figures", Takes::nothing},
        {"--quiet", Takes::nothing},
    };
    BatchRequest request;
    std::string_view hydration_text;
    const Scanned scanned = scan_command_line(words, accepted, Positionals::allowed,
                                              [&](std::size_t index, std::string_view text) {
                                                  switch (index) {
                                                      case format:
                                                          request.format = format_of(text);
                                                          break;
                                                      case hydration:
                                                          hydration_text = text;
                                                          break;
                                                      default:
                                                          request.delimiter = delimiter_of(text);
                                                          break;
                                                  }
                                              });
    request.help = scanned.help;
    request.decimal_comma = scanned.given[decimal_comma];
    request.replace_figures = scanned.given[replace];
    request.quiet = scanned.given[quiet];
    if (scanned.positionals.size() > 1) {
        throw UsageError("unexpected argument " + quoted(scanned.positionals[1]) +
                         " (one input file at most)");
    }
    if (!scanned.positionals.empty()) {
        request.file = std::string(scanned.positionals[0]);
    }
    if (request.decimal_comma && request.delimiter != ';') {
        throw UsageError("--decimal-comma needs --delimiter ';' (a comma cannot be both)");
    }
    if (scanned.given[hydration]) {
        // The rows' own rule: a decimal comma under --decimal-comma.
        quorin_report::Request rule;
        rule.naming = quorin_report::Naming::option;
        rule.decimal_comma = request.decimal_comma;
        rule.values[static_cast<std::size_t>(quorin_report::Field::hydration_pct)] =
            quorin_report::Value::of_text(hydration_text);
        double x = 0.0;
        quorin_report::Refusal refusal;
        if (!quorin_report::read_input(rule, quorin_report::Field::hydration_pct, x, refusal)) {
            throw UsageError(refusal.message);
        }
        request.hydration_pct = x;
    }
    return request;
}

}  // namespace quorin_tool

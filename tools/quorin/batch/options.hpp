// The command line of `quorin batch`:
//   quorin batch [FILE|-] [--format csv|jsonl] [--hydration PCT]
//                [--delimiter ,|;|tab] [--decimal-comma] [--replace-figures]
//                [--quiet]
// Each valued option as "--name VALUE" or "--name=VALUE", every option at
// most once; -h or --help alone asks for the help.
#ifndef QUORIN_TOOL_BATCH_OPTIONS_HPP
#define QUORIN_TOOL_BATCH_OPTIONS_HPP

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin_tool {

enum class BatchFormat { csv, jsonl };

struct BatchRequest {
    std::string file = "-";  // "-": standard input
    BatchFormat format = BatchFormat::csv;
    std::optional<double> hydration_pct;  // for rows without their own
    char delimiter = ',';
    bool decimal_comma = false;    // "70,5" read as 70.5 (only with ';'), figures written so
    bool replace_figures = false;  // input columns named like figures left out
    bool quiet = false;            // no progress line, no summary
    bool help = false;
};

// A bad command line is a UsageError.
BatchRequest parse_batch_options(const std::vector<std::string_view>& words);

}  // namespace quorin_tool

#endif

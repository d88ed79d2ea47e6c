// `quorin batch`: every figure of every measurement in a CSV file, as CSV
// or JSON Lines on standard output, streaming in constant memory. Each
// written row holds the figures `quorin report --json` gives for the same
// measurement, computed by the same code; a row that cannot be read or is
// not a plausible measurement is not written but named on stderr with its
// line.
#ifndef QUORIN_TOOL_BATCH_HPP
#define QUORIN_TOOL_BATCH_HPP

#include <string>
#include <string_view>
#include <vector>

namespace quorin_tool {

// Runs the command on the words after "batch"; returns the exit status
// (exit_status.hpp): 0 every row written, 1 a row rejected, 2 a bad command
// line, an unreadable file or a refused header (then nothing is written), 3
// a read or write failure part way. A stop signal ends the process by that
// signal once the computed rows are out.
int batch_command(const std::vector<std::string_view>& words);

inline constexpr const char* batch_synopsis = "quorin batch [FILE|-] [OPTION]...";

// The help of `quorin batch`, and its section of `quorin --help`.
std::string batch_usage_text();
std::string batch_section();

}  // namespace quorin_tool

#endif

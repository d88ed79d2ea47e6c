// The commands of quorin, one row each: main dispatches from this table,
// and `quorin --help` (and so the man page quorin(1)) is made from it.
#ifndef QUORIN_TOOL_COMMANDS_HPP
#define QUORIN_TOOL_COMMANDS_HPP

#include <string>
#include <string_view>
#include <vector>

namespace quorin_tool {

struct Command {
    std::string_view name;      // "report"
    std::string_view synopsis;  // its "Usage:" line, without "Usage: "
    // Its part of `quorin --help`, and its own help (`quorin NAME --help`).
    std::string (*section)();
    std::string (*help)();
    // Reads the words after the name and runs; returns the exit status
    // (exit_status.hpp), with its messages on stderr.
    int (*run)(const std::vector<std::string_view>& words);
};

// In the order of the help: report, batch, call.
const std::vector<Command>& commands();

// nullptr for a word that names no command.
const Command* find_command(std::string_view name);

// Writes a command's whole output to stdout; a failed write is one line on
// stderr ("quorin: COMMAND: cannot write the output: REASON", no command
// for an empty one) and exit_output_incomplete.
int write_output(std::string_view command, const std::string& text);

}  // namespace quorin_tool

#endif

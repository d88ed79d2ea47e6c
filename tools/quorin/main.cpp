// quorin: the command-line host of algorithm-quorin. It only reads the
// command line, calls the library and formats what comes back; the figures
// themselves are all the library's. The commands are the table of
// commands.hpp.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "command_line.hpp"
#include "commands.hpp"
#include "exit_status.hpp"
#include "usage.hpp"

namespace {

using namespace quorin_tool;

// quorin help, quorin --help and quorin --version.
std::string own_output(const std::vector<std::string_view>& words) {
    if (words.empty()) {
        throw UsageError("missing command (report, batch or call); see quorin --help");
    }
    if (words[0] == "help") {
        // Nothing may follow.
        scan_command_line({words.begin() + 1, words.end()}, {}, Positionals::refused);
        return usage_text();
    }
    if (words[0].substr(0, 1) != "-") {
        throw UsageError("unknown command " + quoted(words[0]) + "; see quorin --help");
    }
    const Scanned scanned =
        scan_command_line(words, {{"--version", Takes::nothing}}, Positionals::refused);
    return scanned.help ? usage_text() : version_text();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
#ifdef SIGPIPE
    // A closed pipe is a failed write with a message, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    if (!words.empty()) {
        if (const Command* command = find_command(words[0])) {
            return command->run({words.begin() + 1, words.end()});
        }
    }
    std::string output;
    try {
        output = own_output(words);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quorin: %s\n", error.what());
        return exit_bad_input;
    }
    return write_output("", output);
}

// quorin: the command-line host of algorithm-quorin. It only reads the
// command line, calls the library and formats what comes back; the figures
// themselves are all the library's.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "batch.hpp"
#include "command_line.hpp"
#include "exports.hpp"
#include "format.hpp"
#include "report.hpp"  // the report core
#include "report_options.hpp"
#include "usage.hpp"

namespace {

using namespace quorin_tool;

std::string report_command(const std::vector<std::string_view>& options) {
    const ReportRequest request = parse_report_options(options);
    if (request.help) {
        return report_usage_text();
    }
    const quorin_report::Outcome outcome = quorin_report::run(request.request);
    if (!outcome.accepted) {
        // Every refusal, one a line.
        std::string why;
        for (const quorin_report::Refusal& refusal : outcome.refusals) {
            why += (why.empty() ? "" : "\n") + refusal.message;
        }
        throw UsageError(why);
    }
    std::string out;
    if (request.json) {
        append_json(out, outcome.measurement, outcome.report);
    } else {
        append_table(out, outcome.measurement, outcome.report);
    }
    return out;
}

std::string call_command(const std::vector<std::string_view>& words) {
    // No options but help: the arguments are raw values ("-5", "-inf").
    const Scanned scanned = scan_command_line(words, {}, true, {});
    if (scanned.help) {
        return call_usage_text();
    }
    if (scanned.positionals.empty()) {
        throw UsageError("missing export name");
    }
    const std::string_view name = scanned.positionals[0];
    const Export* e = find_export(name);
    if (e == nullptr) {
        throw UsageError("unknown export " + quoted(name));
    }
    const std::vector<std::string_view> arguments(scanned.positionals.begin() + 1,
                                                  scanned.positionals.end());
    if (arguments.size() != e->parameters.size()) {
        throw UsageError(e->name + " takes " + std::to_string(e->parameters.size()) +
                         (e->parameters.size() == 1 ? " argument" : " arguments") + ", got " +
                         std::to_string(arguments.size()) + ": " + e->signature());
    }
    return format_result(e->call(*e, arguments));
}

// The whole output, built before anything is written, so that bad input
// leaves stdout empty.
std::string run(const std::vector<std::string_view>& words) {
    if (words.empty()) {
        throw UsageError("missing command (report, batch or call); see quorin --help");
    }
    const std::string_view command = words[0];
    const std::vector<std::string_view> rest(words.begin() + 1, words.end());
    if (command == "help") {
        scan_command_line(rest, {}, false, {});  // nothing may follow
        return usage_text();
    }
    if (command.substr(0, 1) == "-") {
        const Scanned scanned = scan_command_line(words, {{"--version", false}}, false, {});
        return scanned.help ? usage_text() : version_text();
    }
    // Every message of a command starts with its name.
    try {
        if (command == "report") {
            return report_command(rest);
        }
        if (command == "call") {
            return call_command(rest);
        }
    } catch (const UsageError& error) {
        std::string why;
        std::string_view lines = error.what();
        while (!lines.empty()) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            why += (why.empty() ? "" : "\nquorin: ") + std::string(command) + ": " +
                   std::string(lines.substr(0, end));
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
        throw UsageError(why);
    }
    throw UsageError("unknown command " + quoted(command) + "; see quorin --help");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    if (!words.empty() && words[0] == "batch") {
        // Streams its output as it goes, with a status of its own.
        return batch_command(std::vector<std::string_view>(words.begin() + 1, words.end()));
    }
    std::string output;
    try {
        output = run(words);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quorin: %s\n", error.what());
        return 2;
    }
    const bool written = std::fwrite(output.data(), 1, output.size(), stdout) == output.size();
    if (!written || std::fflush(stdout) != 0) {
        const int error = errno;
        const bool command = words[0] == "report" || words[0] == "call";
        std::fprintf(stderr, "quorin: %s%scannot write the output: %s\n",
                     command ? argv[1] : "", command ? ": " : "", std::strerror(error));
        return 1;
    }
    return 0;
}

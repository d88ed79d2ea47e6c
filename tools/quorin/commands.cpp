/*
 * Holds the table of commands and the code that runs report and call. Each of those two has a
 * function that returns its complete output as a string or throws UsageError; built_whole wraps it
 * into the int-returning form the table needs, turning the error into stderr lines and a status,
 * and the string into a write_output call. batch has its own entry point in the table instead.
 */
#include "commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "arguments.hpp"
#include "batch/batch.hpp"
#include "command_line.hpp"
#include "display.hpp"  // the report core
#include "exit_status.hpp"
#include "exports.hpp"
#include "format.hpp"
#include "report.hpp"  // the report core
#include "report_options.hpp"
#include "usage.hpp"

namespace quorin_tool {

namespace {

std::string report_output(const std::vector<std::string_view>& words) {
    const ReportRequest request = parse_report_options(words);
    if (request.help) {
        return report_usage_text();
    }
    const quorin_report::Outcome outcome = quorin_report::run(request.request);
    if (!outcome.accepted) {
        // Every refusal, one a line.
        std::string why;
        // Joined with line breaks and none at the end, which built_whole splits again: two
        // refusals become two stderr lines, each with the command's name.
        for (const quorin_report::Refusal& refusal : outcome.refusals) {
            why += why.empty() ? "" : "\n";
            why += refusal.message;
        }
        throw UsageError(why);
    }
    std::string out;
    if (request.json) {
        quorin_report::append_json(out, outcome.measurement, outcome.report);
    } else {
        quorin_report::append_table(out, outcome.measurement, outcome.report);
    }
    return out;
}

std::string call_output(const std::vector<std::string_view>& words) {
    // No options but help: the arguments are raw values ("-5", "-inf").
    const Scanned scanned = scan_command_line(words, {}, Positionals::allowed);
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
    // This check has to come before e->call, which reads one argument for each parameter without
    // looking at the count. For getBFR with three values the message says it takes 4 arguments,
    // got 3, and shows the signature.
    if (arguments.size() != e->parameters.size()) {
        throw UsageError(e->name + " takes " + std::to_string(e->parameters.size()) +
                         (e->parameters.size() == 1 ? " argument" : " arguments") + ", got " +
                         std::to_string(arguments.size()) + ": " + e->signature());
    }
    // call is a plain function pointer, so the export is passed to itself; it needs its own name
    // and parameters to label a bad argument.
    return format_result(e->call(*e, arguments));
}

// A command whose whole output is built before anything is written, so
// that bad input leaves stdout empty. Every message starts with its name.
template <std::string (*output)(const std::vector<std::string_view>&), const char* name>
int built_whole(const std::vector<std::string_view>& words) {
    std::string text;
    try {
        text = output(words);
    } catch (const UsageError& error) {
        // One line of stderr for each line of the message.
        std::string_view lines = error.what();
        while (!lines.empty()) {
            // find gives npos when no break is left, and min turns that into the rest of the text.
            // For "a\nb" the first round prints "a" and drops two characters, the second prints
            // "b" and drops one, which ends the loop.
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            // The precision is required: a line inside the message ends at '\n', not at a null
            // character.
            std::fprintf(stderr, "quorin: %s: %.*s\n", name, static_cast<int>(end), lines.data());
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
        return exit_bad_input;
    }
    return write_output(name, text);
}

// Named arrays, because a string literal can't be a template argument.
constexpr char report_name[] = "report";
constexpr char call_name[] = "call";

}  // namespace

const std::vector<Command>& commands() {
    // Built on the first call and kept until the program ends, so the pointers find_command
    // returns stay valid.
    static const std::vector<Command> table = {
        {report_name, report_synopsis, report_section, report_usage_text,
         built_whole<report_output, report_name>},
        {"batch", batch_synopsis, batch_section, batch_usage_text, batch_command},
        {call_name, call_synopsis, call_section, call_usage_text,
         built_whole<call_output, call_name>},
    };
    return table;
}

const Command* find_command(std::string_view name) {
    for (const Command& command : commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

int write_output(std::string_view command, const std::string& text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // stdout is buffered, so an error such as a full disk may show up only at the flush. After a
    // failed fwrite the flush is skipped, which leaves errno as the write set it.
    if (!written || std::fflush(stdout) != 0) {
        // Saved at once, since the calls that follow may change errno.
        const int error = errno;
        std::fprintf(stderr, "quorin: %.*s%scannot write the output: %s\n",
                     static_cast<int>(command.size()), command.data(), command.empty() ? "" : ": ",
                     std::strerror(error));
        return exit_output_incomplete;
    }
    return exit_success;
}

}  // namespace quorin_tool

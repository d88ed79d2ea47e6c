/*
 * Builds the help and version texts, taking synopses, option names, ranges, defaults and
 * signatures from the tables of commands, measured options and exports. usage_text joins the
 * section of every command, while report_usage_text and call_usage_text each wrap a single section
 * with the shared help entry, the exit status and an example. The shared strings at namespace
 * scope are built at start-up in the order they are defined, so another file's static initialisers
 * must not ask for these texts.
 */
#include "usage.hpp"

#include <string>
#include <vector>

#include "algorithm-quorin.h"
#include "commands.hpp"
#include "display.hpp"
#include "exit_status.hpp"
#include "exports.hpp"
#include "format.hpp"
#include "report.hpp"
#include "report_options.hpp"

// The layout is the GNU one that help2man reads: "Usage:" and "or:" lines,
// headings ending in a colon, and "  TAG  text" entries whose continuation
// lines are indented to the text.

namespace quorin_tool {

namespace {

using quorin_report::FieldInfo;
using quorin_report::Naming;

// "  TAG" padded to the text column, then the text.
std::string entry(const std::string& tag, const std::string& text) {
    constexpr std::size_t column = 21;
    std::string line = "  " + tag;
    // The text starts after 21 characters: "  --json" is 8 long and gets 13 spaces. Once the line
    // is longer than 19, two spaces are used instead, which keeps tag and text apart and stops the
    // unsigned subtraction from wrapping round.
    line += line.size() + 2 <= column ? std::string(column - line.size(), ' ') : "  ";
    return line + text + "\n";
}

}  // namespace

std::string report_section() {
    std::string text =
        "Report:\n"
        "  Runs one measurement through the library as a host does (height, index,\n"
        "  composition figures, derived rates), each result passed on at full\n"
        "  precision, and prints a table rounded for display, or with --json one\n"
        "  object with every figure at full precision. Fat, muscle and protein mass\n"
        "  are weight times the rate, over 100; lean mass is weight less fat mass;\n"
        "  \"water in lean mass\" is the water of the lean mass at the hydration\n"
        "  percentage. A figure that is its function's default below an age gate, or\n"
        "  that sits exactly on one of its bounds, carries a note on its line (in\n"
        "  --json, \"notes\" maps its key to age_gate, lower_bound or upper_bound).\n"
        "  A mass worked out from a marked rate carries the rate's mark. Shown\n"
        "  decimals are the exact binary value rounded half to even. A measurement\n"
        "  no person can have is refused: an input outside its range, a body-mass\n"
        "  index outside 5 to 250, or a figure that comes out impossible (a rate\n"
        "  outside 0 to 100, a mass below 0 or above the weight, a negative basal\n"
        "  metabolic rate); every reason is given, with the inputs to check.\n"
        "\n"
        "Options of report (each once, as --name VALUE or --name=VALUE):\n";
    // The option parser walks the same table, so an input added there is accepted and documented
    // together.
    for (const MeasuredOption& option : measured_options) {
        const FieldInfo& f = info(option.field);
        // This wording describes the sex and stays for any field that is not ranged, so a second
        // unranged input would need words of its own.
        std::string accepted = "male or female (any case), m or f, 1 or 2";
        if (f.ranged) {
            accepted = quorin_report::range_text(f);
        }
        if (f.has_default) {
            accepted += " (default ";
            quorin_report::append_shortest(accepted, f.default_value);
            accepted += ")";
        }
        text += entry(std::string(name_of(option.field, Naming::option)) + " " + option.placeholder,
                      accepted);
    }
    // --json takes no value and is not in measured_options, so it is listed by hand here, just as
    // the parser adds it by hand.
    text += entry("--json", "one JSON object instead of the table");
    return text;
}

std::string call_section() {
    std::vector<std::string> ints;
    // The int exports are gathered first because the joining below has to know which name is the
    // last.
    for (const Export& e : exports()) {
        if (e.result_type == "int") {
            ints.push_back(e.name);
        }
    }
    std::string int_names;
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // Three names come out as "a, b and c", two as "a and b". The test for the first name
        // precedes the test for the last, so a single name, being both, gets no "and". The
        // parentheses are needed, since + binds tighter than the conditional.
        int_names += (i == 0 ? "" : i + 1 == ints.size() ? " and " : ", ") + ints[i];
    }
    std::string text =
        "Call:\n"
        "  Evaluates one export with raw arguments in its own order, the\n"
        "  integrator's check of a single figure, and prints its result:\n"
        "  " +
        int_names +
        " give an int; the others a double, in its\n"
        "  shortest round-trip form (nan for any NaN; -0 keeps its sign). Int\n"
        "  arguments take any int, double arguments any double, nan, inf and -inf.\n"
        "\n"
        "Exports for call:\n";
    for (const Export& e : exports()) {
        text += entry(e.name, e.signature());
    }
    return text;
}

namespace {

std::string help_entry() {
    return entry("-h, --help", "this help; after a command, that command's help");
}

// Starts with a newline so that a blank line separates it from whatever entry comes before. It
// calls a function that returns a literal, so it does not depend on another string being built
// first.
const std::string exit_status = std::string("\n") + exit_status_text();

// An empty tag makes entry give 21 spaces and then the text, so the note reads as a continuation
// of the command above it.
const std::string report_example =
    "  quorin report --sex male --age 30 --height 175 --weight 70 --impedance 500\n" +
    entry("", "the table of a sample person");
// The printed number is fixed text, not computed here, so a change in what getBFR returns for
// these arguments must be carried over by hand.
const std::string call_example =
    "  quorin call getBFR 1 22.8 500 30\n" + entry("", "prints 17.7125716109557");

}  // namespace

// The codes are written out as text, so they have to be kept in step with the values the commands
// return.
const char* exit_status_text() {
    return "Exit status:\n"
           "  0  success\n"
           "  1  batch: a row was rejected (named on stderr); the others were written\n"
           "  2  bad input: an unknown command or option, a malformed or out-of-range\n"
           "     value, a missing option, an unreadable file, a refused header (one\n"
           "     line on stderr, nothing on stdout)\n"
           "  3  the output is incomplete: a write failed (a full disk, a closed pipe:\n"
           "     never a silent death by SIGPIPE), or batch stopped reading part way\n"
           "  A batch run stopped by SIGTERM, SIGINT or SIGHUP writes the rows it has\n"
           "  computed and its summary, then ends by that signal (a shell shows 128 + N).\n";
}

std::string usage_text() {
    std::string text = "Usage: ";
    // Each synopsis is followed by "or:" because the --help and --version line always closes the
    // list. Even with no commands the text would read "Usage: quorin --help | --version".
    for (const Command& command : commands()) {
        text.append(command.synopsis).append("\n  or:  ");
    }
    text +=
        "quorin --help | --version\n"
        "The body-composition figures of algorithm-quorin for one measurement, for\n"
        "every measurement of a CSV file, and a check of any single export.\n";
    for (const Command& command : commands()) {
        // The newline in front gives a blank line between sections only if the text before it ends
        // its own last line, as report_section and call_section do.
        text += "\n" + command.section();
    }
    return text + "\nOther options:\n" + help_entry() + entry("--version", "the version") +
           exit_status + "\nExamples:\n" + report_example +
           "  quorin batch history.csv > figures.csv\n" +
           entry("", "every figure of every measurement in the file") + call_example;
}

std::string report_usage_text() {
    // The help entry follows without a heading because report_section ends inside its list of
    // options.
    return std::string("Usage: ") + report_synopsis + "\n\n" + report_section() + help_entry() +
           exit_status + "\nExample:\n" + report_example;
}

std::string call_usage_text() {
    // Unlike the report's section, this one ends with the list of exports, so the help entry needs
    // an "Options:" heading to keep it from reading as another export.
    return std::string("Usage: ") + call_synopsis + "\n\n" + call_section() + "\nOptions:\n" +
           help_entry() + exit_status + "\nExample:\n" + call_example;
}

std::string version_text() {
    // The library's version, from the header it was built with.
    return "quorin " + std::to_string(ALGORITHM_QUORIN_VERSION_MAJOR) + "." +
           std::to_string(ALGORITHM_QUORIN_VERSION_MINOR) + "." +
           std::to_string(ALGORITHM_QUORIN_VERSION_PATCH) + "\n";
}

}  // namespace quorin_tool

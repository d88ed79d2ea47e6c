/*
 * Turns the words of the command line into a BatchRequest or throws a UsageError. The small
 * functions at the top each convert one option's text, and the scanner calls them through the
 * callback as it meets the options. What depends on several options, or on the flags, is settled
 * after the scan, so the order of the words does not matter to it. Sex, age, birth date and height
 * are only stored as text here.
 */
#include "batch/options.hpp"

#include "arguments.hpp"
#include "command_line.hpp"
#include "report.hpp"  // the report core

namespace quorin_tool {

namespace {

using quorin_history::OutputFormat;
using quorin_history::WeightUnit;

char delimiter_of(std::string_view text) {
    if (text == ",") {
        return ',';
    }
    if (text == ";") {
        return ';';
    }
    // Both the word and the character itself are taken, as a shell can pass either.
    if (text == "tab" || text == "\t") {
        return '\t';
    }
    throw UsageError("--delimiter: " + quoted(text) + " is not ',', ';' or tab");
}

OutputFormat format_of(std::string_view text) {
    if (text == "csv") {
        return OutputFormat::csv;
    }
    if (text == "jsonl") {
        return OutputFormat::jsonl;
    }
    throw UsageError("--format: " + quoted(text) + " is not csv or jsonl");
}

WeightUnit weight_unit_of(std::string_view text) {
    if (text == "kg") {
        return WeightUnit::kg;
    }
    if (text == "lb") {
        return WeightUnit::lb;
    }
    throw UsageError("--weight-unit: " + quoted(text) + " is not kg or lb");
}

unsigned jobs_of(std::string_view text) {
    int n = 0;
    // The range is tested while the number is still signed, so a negative one cannot turn into a
    // huge unsigned count. 0 and 1025 are refused.
    if (read_int(text, n) != ReadError::none || n < 1 || n > 1024) {
        throw UsageError("--jobs: " + quoted(text) + " is not a whole number from 1 to 1024");
    }
    return static_cast<unsigned>(n);
}

// "bmi,body_fat_rate": the figures by key, in the order given.
std::vector<std::size_t> figures_of(std::string_view text) {
    std::vector<std::size_t> order;
    std::string keys;
    for (const quorin_report::Figure& f : quorin_report::figures) {
        keys += (keys.empty() ? "" : ", ") + std::string(f.key);
    }
    for (;;) {
        const std::size_t comma = text.find(',');
        // Without a comma the length is npos, and substr takes all that is left.
        const std::string_view key = text.substr(0, comma);
        // One past the last index stands for "not found". An empty piece, as after the comma in
        // "bmi,", is looked up like any other key.
        std::size_t found = quorin_report::figure_count;
        for (std::size_t i = 0; i < quorin_report::figure_count; ++i) {
            if (quorin_report::figures[i].key == key) {
                found = i;
            }
        }
        if (found == quorin_report::figure_count) {
            throw UsageError("--figures: " + quoted(key) + " is not a figure (" + keys + ")");
        }
        // The list cannot grow longer than the table of figures, so a plain search is enough.
        for (const std::size_t i : order) {
            if (i == found) {
                throw UsageError("--figures: " + quoted(key) + " is named twice");
            }
        }
        order.push_back(found);
        if (comma == std::string_view::npos) {
            return order;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

BatchRequest parse_batch_options(const std::vector<std::string_view>& words) {
    // These are positions in the accepted list below, used both for the callback's index and for
    // scanned.given. The two must keep the same order, or an option would set another one's field.
    enum Option : std::size_t {
        format,
        hydration,
        delimiter,
        weight_unit,
        sex,
        age,
        birth_date,
        height,
        jobs,
        figures,
        decimal_comma,
        replace,
        quiet,
        shown
    };
    const std::vector<AcceptedOption> accepted = {
        {"--format", Takes::value},
        {"--hydration", Takes::value},
        {"--delimiter", Takes::value},
        {"--weight-unit", Takes::value},
        {"--sex", Takes::value},
        {"--age", Takes::value},
        {"--birth-date", Takes::value},
        {"--height", Takes::value},
        {"--jobs", Takes::value},
        {"--figures", Takes::value},
        {"--decimal-comma", Takes::nothing},
        {"--replace-figures", Takes::nothing},
        {"--quiet", Takes::nothing},
        {"--shown", Takes::nothing},
    };
    BatchRequest request;
    quorin_history::ReadOptions& read = request.read;
    read.read_dates = false;  // passed through as written
    // Only a view of the caller's words; it is turned into a number after the scan.
    std::string_view hydration_text;
    const Scanned scanned = scan_command_line(
        words, accepted, Positionals::allowed, [&](std::size_t index, std::string_view text) {
            switch (index) {
                case format:
                    request.write.format = format_of(text);
                    break;
                case hydration:
                    hydration_text = text;
                    break;
                case delimiter:
                    read.delimiter = delimiter_of(text);
                    break;
                case weight_unit:
                    read.weight_unit = weight_unit_of(text);
                    break;
                case sex:
                    read.profile.sex = std::string(text);
                    break;
                case age:
                    read.profile.age = std::string(text);
                    break;
                case birth_date:
                    read.profile.birth_date = std::string(text);
                    break;
                case height:
                    read.profile.height_cm = std::string(text);
                    break;
                case jobs:
                    request.jobs = jobs_of(text);
                    break;
                // figures is the one option with a value that has no case of its own. A new one
                // added without a case would have its text read as a list of figures.
                default:
                    request.write.figures = figures_of(text);
                    break;
            }
        });
    request.help = scanned.help;
    request.write.decimal_comma = scanned.given[decimal_comma];
    // Reader and writer get the same setting, so that they agree on which columns are replaced.
    read.replace_figures = request.write.replace_figures = scanned.given[replace];
    request.quiet = scanned.given[quiet];
    request.write.shown = scanned.given[shown];
    // The second word is the one named, as the first could be the input file.
    if (scanned.positionals.size() > 1) {
        throw UsageError("unexpected argument " + quoted(scanned.positionals[1]) +
                         " (one input file at most)");
    }
    if (!scanned.positionals.empty()) {
        request.file = std::string(scanned.positionals[0]);
    }
    // Tested on the final values, so --decimal-comma may stand before or after --delimiter ';'.
    if (request.write.decimal_comma && read.delimiter == ',') {
        throw UsageError("--decimal-comma needs a ';' or tab delimiter (a comma cannot be both)");
    }
    // Asks whether the option was given, not whether its text is empty, so an empty value is still
    // put to the check.
    if (scanned.given[hydration]) {
        // The rows' own rule: a decimal comma is a decimal comma.
        quorin_report::Request rule;
        // The value comes from an option and not from a column, and the naming tells the shared
        // check so.
        rule.naming = quorin_report::Naming::option;
        rule.decimal_comma = true;
        // The values are indexed by Field, and only this one is filled and read. With the decimal
        // comma on, "55,5" stands for 55.5.
        rule.values[static_cast<std::size_t>(quorin_report::Field::hydration_pct)] =
            quorin_report::Value::of_text(hydration_text);
        double x = 0.0;
        quorin_report::Refusal refusal;
        if (!quorin_report::read_input(rule, quorin_report::Field::hydration_pct, x, refusal)) {
            throw UsageError(std::string(refusal.message));
        }
        // Reached only with an accepted value; without the option the field keeps its default.
        read.hydration_pct = x;
    }
    return request;
}

}  // namespace quorin_tool

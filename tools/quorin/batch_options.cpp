/*
 * Parses the words after "batch" into a BatchRequest in one pass from left to right. Each word is
 * the help option, the input file or an option; an option is split at its "=" if it has one,
 * checked for repetition, then given its value by a small converter that refuses what it doesn't
 * know. Whatever depends on two options together is checked after the loop, so their order doesn't
 * matter. Errors are UsageErrors that start with "batch: ".
 */
#include "batch_options.hpp"

#include "arguments.hpp"
#include "report.hpp"

namespace quorin_tool {

namespace {

// Being noreturn, it lets the converters below end in a refusal without a return statement after
// it.
[[noreturn]] void refuse(const std::string& what) {
    throw UsageError("batch: " + what);
}

char delimiter_of(std::string_view text) {
    if (text == ",") {
        return ',';
    }
    if (text == ";") {
        return ';';
    }
    // Accepts the word "tab" as well as a tab character itself, which is awkward to type in a
    // shell.
    if (text == "tab" || text == "\t") {
        return '\t';
    }
    refuse("--delimiter: " + quoted(text) + " is not ',', ';' or tab");
}

BatchFormat format_of(std::string_view text) {
    if (text == "csv") {
        return BatchFormat::csv;
    }
    if (text == "jsonl") {
        return BatchFormat::jsonl;
    }
    refuse("--format: " + quoted(text) + " is not csv or jsonl");
}

double hydration_of(std::string_view text) {
    // parse_double words its own errors, so it is handed the full label, prefix included, that
    // refuse would otherwise add.
    const double x = parse_double("batch: --hydration", text);
    const Range& range = range_of(Quantity::hydration_pct);
    if (!in_range(range, x)) {
        refuse("--hydration: " + quoted(text) + " is outside " + range_text(range));
    }
    return x;
}

}  // namespace

BatchRequest parse_batch_options(const std::vector<std::string_view>& words) {
    BatchRequest request;
    bool file_given = false;
    bool format_given = false;
    bool delimiter_given = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        if (word == "-h" || word == "--help") {
            // Help has to be the last word. Words before it have already been checked, so a bad
            // option ahead of --help is still refused.
            if (i + 1 < words.size()) {
                refuse("unexpected argument " + quoted(words[i + 1]) + " after " +
                       std::string(word));
            }
            request.help = true;
            return request;
        }
        // A lone "-" counts as the file operand, not as an option.
        if (word == "-" || word.substr(0, 1) != "-") {
            if (file_given) {
                refuse("unexpected argument " + quoted(word) + " (one input file at most)");
            }
            request.file = std::string(word);
            file_given = true;
            continue;
        }
        std::optional<std::string_view> value;
        // The split is at the first "=", and "--format=" carries an empty value, which is not the
        // same as a missing one. From here on word is the bare option name, as the messages below
        // print it.
        if (const auto equals = word.find('='); word.substr(0, 2) == "--" && equals != word.npos) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const auto once = [&](bool& given) {
            if (given) {
                refuse(std::string(word) + ": given twice");
            }
            given = true;
        };
        // The request's own bool doubles as the mark that the flag was given, so a second --quiet
        // finds it set and is refused.
        const auto flag = [&](bool& set) {
            if (value) {
                refuse(std::string(word) + ": takes no value");
            }
            once(set);
        };
        const auto valued = [&]() {
            if (!value) {
                if (i + 1 == words.size()) {
                    refuse(std::string(word) + ": missing value");
                }
                // Takes the next word whatever it looks like and moves i past it, so the loop
                // doesn't read it again as an option: "--hydration -5" tests -5 against the range.
                value = words[++i];
            }
            return *value;
        };
        if (word == "--quiet") {
            flag(request.quiet);
        } else if (word == "--decimal-comma") {
            flag(request.decimal_comma);
        } else if (word == "--format") {
            // Marked before the value is read, so a repeated option is reported as such even when
            // its value is missing or bad.
            once(format_given);
            request.format = format_of(valued());
        } else if (word == "--delimiter") {
            once(delimiter_given);
            request.delimiter = delimiter_of(valued());
        } else if (word == "--hydration") {
            if (request.hydration_pct) {
                refuse("--hydration: given twice");
            }
            request.hydration_pct = hydration_of(valued());
        } else {
            refuse("unknown option " + quoted(word));
        }
    }
    // Any delimiter other than ';' is refused here, tab included.
    if (request.decimal_comma && request.delimiter != ';') {
        refuse("--decimal-comma needs --delimiter ';' (a comma cannot be both)");
    }
    return request;
}

}  // namespace quorin_tool

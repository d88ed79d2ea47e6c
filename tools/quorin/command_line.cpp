/*
 * Sorts a command's words into options, positionals and help in one pass, by rules that depend on
 * the table of accepted options alone. Values aren't interpreted here: each is handed to on_value
 * as it is met, so an exception from the callback ends the scan at that word. Positionals are
 * views of the caller's words, whose characters must outlive the result.
 */
#include "command_line.hpp"

#include <optional>
#include <string>

#include "arguments.hpp"

namespace quorin_tool {

Scanned scan_command_line(const std::vector<std::string_view>& words,
                          const std::vector<AcceptedOption>& accepted, Positionals positionals,
                          const std::function<void(std::size_t, std::string_view)>& on_value) {
    Scanned scanned;
    scanned.given.assign(accepted.size(), false);
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string_view word = words[i];
        // With one dash only "-h" is an option, so "-5" and an empty word are positionals, while
        // "--5" is looked up as an option.
        if (word != "-h" && word.substr(0, 2) != "--") {
            if (positionals == Positionals::refused) {
                throw UsageError("unexpected argument " + quoted(word));
            }
            scanned.positionals.push_back(word);
            continue;
        }
        std::optional<std::string_view> value;
        if (const auto equals = word.find('='); equals != word.npos) {
            value = word.substr(equals + 1);
            word = word.substr(0, equals);
        }
        const std::string name(word);
        if (word == "-h" || word == "--help") {
            if (value) {
                throw UsageError(name + ": takes no value");
            }
            if (i + 1 < words.size()) {
                throw UsageError("unexpected argument " + quoted(words[i + 1]) + " after " + name);
            }
            scanned.help = true;
            // given, positionals and the on_value calls already made cover just the words before
            // the help option, so callers test help first.
            break;
        }
        std::size_t index = 0;
        while (index < accepted.size() && accepted[index].name != word) {
            ++index;
        }
        if (index == accepted.size()) {
            throw UsageError("unknown option " + quoted(word));
        }
        // Checked before the value is looked for, so "--age 30 --age" is reported as given twice,
        // not as lacking a value.
        if (scanned.given[index]) {
            throw UsageError(name + ": given twice");
        }
        scanned.given[index] = true;
        if (accepted[index].takes == Takes::nothing) {
            if (value) {
                throw UsageError(name + ": takes no value");
            }
            continue;
        }
        if (!value) {
            if (i + 1 == words.size()) {
                throw UsageError(name + ": missing value");
            }
            // The next word is the value even if it starts with dashes, and the loop then skips
            // it.
            value = words[++i];
        }
        // on_value must be set if accepted holds an option that takes a value: calling an empty
        // std::function throws std::bad_function_call.
        on_value(index, *value);
    }
    return scanned;
}

}  // namespace quorin_tool

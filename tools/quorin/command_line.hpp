// The one set of command-line rules that quorin, quorin report and quorin
// call share:
//   - an option is "--name" (or -h); a valued one takes "--name VALUE" or
//     "--name=VALUE", a flag given a value is an error that names it;
//   - every option may be given once;
//   - -h/--help where an option stands asks for help, and nothing may
//     follow it;
//   - any other word is a positional argument, where the command takes
//     them ("-5" and "-inf" are words, not options).
// Errors are UsageErrors without the command's name; the caller adds it.
#ifndef QUORIN_TOOL_COMMAND_LINE_HPP
#define QUORIN_TOOL_COMMAND_LINE_HPP

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace quorin_tool {

// Whether an option takes a value ("--age 30") or stands alone ("--json").
enum class Takes { value, nothing };

struct AcceptedOption {
    std::string_view name;  // "--age"
    Takes takes;
};

// Whether words that are not options are the command's arguments.
enum class Positionals { allowed, refused };

struct Scanned {
    bool help = false;
    std::vector<bool> given;  // one per accepted option
    std::vector<std::string_view> positionals;
};

// Reads words against the accepted options, calling on_value(index, value)
// for each valued option in the order given (so that the first bad value is
// the one reported); index is the option's place in accepted. With
// Positionals::refused any other word is an error.
Scanned scan_command_line(const std::vector<std::string_view>& words,
                          const std::vector<AcceptedOption>& accepted, Positionals positionals,
                          const std::function<void(std::size_t, std::string_view)>& on_value = {});

}  // namespace quorin_tool

#endif

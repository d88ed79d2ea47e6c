// The command line of `quorin batch`:
//   quorin batch [FILE|-] [--format csv|jsonl] [--hydration PCT]
//                [--delimiter ,|;|tab] [--decimal-comma] [--replace-figures]
//                [--weight-unit kg|lb] [--sex SEX] [--age YEARS]
//                [--birth-date YYYY-MM-DD] [--height CM] [--jobs N]
//                [--figures KEY,KEY...] [--shown] [--quiet]
// Each valued option as "--name VALUE" or "--name=VALUE", every option at
// most once; -h or --help alone asks for the help.
#ifndef QUORIN_TOOL_BATCH_OPTIONS_HPP
#define QUORIN_TOOL_BATCH_OPTIONS_HPP

#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"  // the history reader's
#include "rows.hpp"

namespace quorin_tool {

struct BatchRequest {
    std::string file = "-";  // "-": standard input
    // How the file is read: the delimiter found from the header unless
    // given, the profile for the inputs it has no column for.
    quorin_history::ReadOptions read;
    // How the rows are written: the format, the delimiter (the input's),
    // decimal commas in the figures.
    quorin_history::WriteOptions write;
    unsigned jobs = 0;   // rows computed on this many cores; 0: all of them
    bool quiet = false;  // no progress line, no summary
    bool help = false;
};

// A bad command line is a UsageError.
BatchRequest parse_batch_options(const std::vector<std::string_view>& words);

}  // namespace quorin_tool

#endif

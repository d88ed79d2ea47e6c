// The exit statuses of quorin, one list for every command, its help and
// the man page.
#ifndef QUORIN_TOOL_EXIT_STATUS_HPP
#define QUORIN_TOOL_EXIT_STATUS_HPP

namespace quorin_tool {

enum ExitStatus : int {
    exit_success = 0,
    exit_rows_rejected = 1,      // batch: the other rows were written
    exit_bad_input = 2,          // nothing written
    exit_output_incomplete = 3,  // a failed write, or reading stopped part way
};

// The "Exit status:" section of the help.
const char* exit_status_text();

}  // namespace quorin_tool

#endif

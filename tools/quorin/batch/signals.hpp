// SIGTERM, SIGINT and SIGHUP during `quorin batch`: the run stops reading,
// writes out the rows it has computed, says how far it came, and then ends
// by the same signal, as if it had not been caught (a shell shows 128 + N).
// A blocked read of a pipe is woken too: the handler also writes a byte to
// a pipe of its own, which the reader polls beside the input.
#ifndef QUORIN_TOOL_BATCH_SIGNALS_HPP
#define QUORIN_TOOL_BATCH_SIGNALS_HPP

#include <string>

namespace quorin_tool {

class StopSignals {
public:
    StopSignals();  // catches the three
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop; 0 while none has.
    static int received();

    // Readable once a signal has come; -1 where there is none.
    static int wake_fd();

    // Ends the process by the signal received, with its default action.
    [[noreturn]] static void die();
};

// "SIGTERM", "SIGINT", "SIGHUP"; "signal N" for any other.
std::string signal_name(int signal_number);

}  // namespace quorin_tool

#endif

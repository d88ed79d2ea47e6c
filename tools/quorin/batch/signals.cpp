/*
 * Records a stop signal in a flag and wakes a poll through a pipe, leaving the real work to the
 * running program. The constructor makes the pipe before it installs the handler, and the
 * destructor takes the handler off before it closes the pipe, so the handler does not write to a
 * closed descriptor. The state is global because a signal handler is passed no object.
 */
#include "batch/signals.hpp"

#include <csignal>
#include <cstdlib>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorin_tool {

namespace {

volatile std::sig_atomic_t stop_signal = 0;
int wake_pipe[2] = {-1, -1};

constexpr int caught[] = {
    SIGTERM,
    SIGINT,
#ifdef SIGHUP
    SIGHUP,
#endif
};

extern "C" void on_stop_signal(int signal_number) {
    stop_signal = signal_number;
#ifndef _WIN32
    if (wake_pipe[1] >= 0) {
        const char byte = 1;
        // The write end is non-blocking, so a full pipe cannot hold up the handler.
        [[maybe_unused]] const auto ignored = ::write(wake_pipe[1], &byte, 1);
    }
#else
    std::signal(signal_number, on_stop_signal);
#endif
}

}  // namespace

StopSignals::StopSignals() {
#ifndef _WIN32
    if (::pipe(wake_pipe) == 0) {
        for (const int end : wake_pipe) {
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
        }
    }
    // No SA_RESTART: a blocked read returns, and the reader looks at the
    // flag.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    for (const int s : caught) {
        struct sigaction before {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (sigaction(s, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(s, &action, nullptr);
        }
    }
#else
    for (const int s : caught) {
        std::signal(s, on_stop_signal);
    }
#endif
}

StopSignals::~StopSignals() {
    for (const int s : caught) {
#ifndef _WIN32
        struct sigaction now {};
        // Only a handler that is still ours is reset, so an ignored signal stays ignored.
        if (sigaction(s, nullptr, &now) == 0 && now.sa_handler == on_stop_signal) {
            std::signal(s, SIG_DFL);
        }
#else
        std::signal(s, SIG_DFL);
#endif
    }
#ifndef _WIN32
    for (int& end : wake_pipe) {
        if (end >= 0) {
            ::close(end);
            end = -1;
        }
    }
#endif
}

int StopSignals::received() { return stop_signal; }

int StopSignals::wake_fd() { return wake_pipe[0]; }

void StopSignals::die() {
    const int s = stop_signal;
    // The default must be back first, or raise would just run on_stop_signal again. Call this only
    // once received() is nonzero, with output already flushed: no destructors run.
    std::signal(s, SIG_DFL);
    std::raise(s);
    std::_Exit(128 + s);  // where raising it did not end the process
}

std::string signal_name(int signal_number) {
    switch (signal_number) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
#ifdef SIGHUP
        case SIGHUP:
            return "SIGHUP";
#endif
        default:
            return "signal " + std::to_string(signal_number);
    }
}

}  // namespace quorin_tool

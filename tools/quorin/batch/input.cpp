#include "batch/input.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#endif

#include "arguments.hpp"
#include "batch/signals.hpp"

namespace quorin_tool {

namespace {

#ifndef O_BINARY
constexpr int O_BINARY = 0;
#endif

using Clock = std::chrono::steady_clock;
constexpr auto flush_interval = std::chrono::milliseconds(100);

}  // namespace

BatchInput::BatchInput(const std::string& file, const std::string& name) {
    if (file.empty()) {
        throw UsageError("'': the file name is empty");
    }
    if (file == "-") {
#ifdef _WIN32
        _setmode(0, _O_BINARY);
#endif
        fd_ = 0;
    } else {
        fd_ = ::open(file.c_str(), O_RDONLY | O_BINARY);
        if (fd_ < 0) {
            throw UsageError(name + ": " + std::strerror(errno));
        }
    }
    struct stat in {};
    if (fstat(fd_, &in) != 0) {
        throw UsageError(name + ": " + std::strerror(errno));
    }
    if (S_ISDIR(in.st_mode)) {
        throw UsageError(name + ": " + std::strerror(EISDIR));
    }
    stream_ = !S_ISREG(in.st_mode);
    size_ = stream_ ? 0 : static_cast<std::uint64_t>(in.st_size);
    // `quorin batch f.csv >> f.csv` would read its own rows for ever.
    struct stat out {};
    // (Where the C library gives no inode, as Windows' does not, there is
    // nothing to compare.)
    if (!stream_ && fstat(1, &out) == 0 && S_ISREG(out.st_mode) && in.st_ino != 0 &&
        out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
        throw UsageError(name + ": the output is the input file; write to another file");
    }
    last_flush_ = Clock::now();
}

BatchInput::~BatchInput() {
    if (fd_ > 0) {
        ::close(fd_);
    }
}

void BatchInput::wait_for_input() {
#ifndef _WIN32
    pollfd watched[2] = {{fd_, POLLIN, 0}, {StopSignals::wake_fd(), POLLIN, 0}};
    const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
    if (::poll(watched, count, 0) == 0) {
        if (flush_) {
            flush_();
        }
        last_flush_ = Clock::now();
        while (::poll(watched, count, -1) < 0 && errno == EINTR && StopSignals::received() == 0) {
        }
    } else if (flush_ && Clock::now() - last_flush_ >= flush_interval) {
        flush_();
        last_flush_ = Clock::now();
    }
#endif
}

long BatchInput::read(char* into, std::size_t room) {
    for (;;) {
        if (StopSignals::received() != 0) {
            throw StopRequested{};
        }
        if (stream_) {
            wait_for_input();
            if (StopSignals::received() != 0) {
                throw StopRequested{};
            }
        }
        const auto n = ::read(fd_, into, room);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long>(n);
    }
}

}  // namespace quorin_tool

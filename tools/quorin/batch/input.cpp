/*
 * Opens the input and hands out its bytes, keeping the output of a live stream moving meanwhile.
 * The constructor settles whether the input is a stream and refuses what must not be read; read()
 * then loops over a stop check, a wait if it is a stream, and the system call. The wait is where
 * the on_wait callback runs, so a stream's callback has to be set before the first read.
 */
#include "batch/input.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#endif

#include "arguments.hpp"
#include "batch/signals.hpp"

namespace quorin_tool {

namespace {

#ifndef O_BINARY
// Where the system has no such flag, a zero leaves the open flags unchanged.
constexpr int O_BINARY = 0;
#endif

using Clock = std::chrono::steady_clock;
constexpr auto flush_interval = std::chrono::milliseconds(100);

// Whether the two descriptors are one regular file on disk. Only a certain
// yes counts: what cannot be told (a pipe, a console, a failed query) is no.
#ifdef _WIN32
// The C runtime's st_dev and st_ino are 0 for every file here; the file's
// own identity is its volume's serial number and its index on that volume.
bool same_disk_file(int a, int b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const int fds[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fds[i]));
        if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
            !GetFileInformationByHandle(handle, &info[i])) {
            return false;
        }
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}
#else
bool same_disk_file(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    // An inode number is unique only within its device, so both must match. Asking the descriptors
    // rather than the paths also catches a link to the same file.
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) && S_ISREG(sb.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
#endif

}  // namespace

BatchInput::BatchInput(const std::string& file, const std::string& name) {
    if (file.empty()) {
        throw UsageError("'': the file name is empty");
    }
    if (file == "-") {
#ifdef _WIN32
        // Text mode would turn CR LF into LF and take a Ctrl-Z byte for the end of the input.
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
    // On POSIX systems a directory opens for reading without an error, and only the read would
    // fail.
    if (S_ISDIR(in.st_mode)) {
        throw UsageError(name + ": " + std::strerror(EISDIR));
    }
    stream_ = !S_ISREG(in.st_mode);
    size_ = stream_ ? 0 : static_cast<std::uint64_t>(in.st_size);
    // `quorin batch f.csv >> f.csv` would read its own rows for ever.
    if (!stream_ && same_disk_file(fd_, 1)) {
        throw UsageError(name + ": the output is the input file; write to another file");
    }
    last_flush_ = Clock::now();
}

BatchInput::~BatchInput() {
    // Standard input is descriptor 0 and was not opened here, so it is left open.
    if (fd_ > 0) {
        ::close(fd_);
    }
}

void BatchInput::wait_for_input() {
#ifndef _WIN32
    pollfd watched[2] = {{fd_, POLLIN, 0}, {StopSignals::wake_fd(), POLLIN, 0}};
    const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
    // A poll with no timeout asks whether a read would wait. If so, the computed rows go out first
    // and only then does the thread sleep, until input or a stop signal comes.
    if (::poll(watched, count, 0) == 0) {
        if (flush_) {
            flush_();
        }
        last_flush_ = Clock::now();
        // An interrupting signal that is not a stop restarts the wait.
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
            // The wait may have ended for the stop signal and not for input, and a read now could
            // block.
            if (StopSignals::received() != 0) {
                throw StopRequested{};
            }
        }
        const auto n = ::read(fd_, into, room);
        // Going round again repeats the stop check before the next read.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long>(n);
    }
}

}  // namespace quorin_tool

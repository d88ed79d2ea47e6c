// The measurement file of `quorin batch`: opened (standard input for "-"),
// checked against the output (a file read and written at once is refused),
// and read so that a stream keeps moving: when the input is a pipe, a FIFO
// or a terminal, what is computed is written out whenever the next read
// would wait, and at least every 100 ms, so that `tail -n +1 -f log.csv | quorin
// batch` shows each row as it comes. A stop signal wakes a waiting read.
#ifndef QUORIN_TOOL_BATCH_INPUT_HPP
#define QUORIN_TOOL_BATCH_INPUT_HPP

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quorin_tool {

// Reading stopped at a stop signal.
struct StopRequested {};

class BatchInput {
public:
    // Opens 'file' ("-": standard input); a file that cannot be opened, or
    // that is also the output, is a UsageError naming 'name'.
    BatchInput(const std::string& file, const std::string& name);
    ~BatchInput();
    BatchInput(const BatchInput&) = delete;
    BatchInput& operator=(const BatchInput&) = delete;

    // Not a regular file: a pipe, a FIFO, a terminal.
    bool stream() const { return stream_; }

    // The size of a regular file, for the progress line; 0 when unknown.
    std::uint64_t size() const { return size_; }

    // Called before a read would wait, and every 100 ms of a stream.
    void on_wait(std::function<void()> flush) { flush_ = std::move(flush); }

    // As read(2): bytes read, 0 at the end, -1 with errno; a stop signal
    // is a StopRequested.
    long read(char* into, std::size_t room);

private:
    void wait_for_input();

    int fd_ = -1;
    bool stream_ = false;  // not a regular file: flush as it comes
    std::uint64_t size_ = 0;
    std::function<void()> flush_;
    std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace quorin_tool

#endif

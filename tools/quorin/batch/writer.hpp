// Output in large blocks straight to a file descriptor, with no stdio in
// between: text is gathered in one buffer and written when it is full or
// when flushed. A failed write (a full disk, a closed pipe) is a WriteError
// carrying the system's reason; nothing is dropped silently.
#ifndef QUORIN_TOOL_BATCH_WRITER_HPP
#define QUORIN_TOOL_BATCH_WRITER_HPP

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin_tool {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BlockWriter {
public:
    explicit BlockWriter(int fd, std::size_t block_bytes = 1u << 20);

    void write(std::string_view text) {
        if (text.size() > buffer_.size() - used_) {
            write_long(text);
            return;
        }
        std::memcpy(buffer_.data() + used_, text.data(), text.size());
        used_ += text.size();
    }

    void put(char c) {
        if (used_ == buffer_.size()) {
            flush();
        }
        buffer_[used_++] = c;
    }

    // Room for at least 'bytes' (at most the block size) at the returned
    // position; commit() says how far it was filled.
    char* reserve(std::size_t bytes) {
        if (bytes > buffer_.size() - used_) {
            flush();
        }
        return buffer_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    // Writes out everything gathered so far.
    void flush();

private:
    void write_long(std::string_view text);

    int fd_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace quorin_tool

#endif

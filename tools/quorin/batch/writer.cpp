/*
 * Fills one block and writes it to the descriptor with ::write, in as many calls as that takes.
 */
#include "batch/writer.hpp"

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace quorin_tool {

BlockWriter::BlockWriter(int fd, std::size_t block_bytes) : fd_(fd), buffer_(block_bytes) {}

void BlockWriter::flush() {
    // used_ is reset only after the last byte is out. A short write moves p on, and a call
    // interrupted by a signal is tried again.
    const char* p = buffer_.data();
    const char* const end = p + used_;
    while (p < end) {
        const auto n = ::write(fd_, p, static_cast<std::size_t>(end - p));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw WriteError(n < 0 ? std::strerror(errno) : "nothing written");
        }
        p += n;
    }
    used_ = 0;
}

void BlockWriter::write_long(std::string_view text) {
    while (!text.empty()) {
        const std::size_t part = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), part);
        used_ += part;
        text.remove_prefix(part);
        if (used_ == buffer_.size()) {
            flush();
        }
    }
}

}  // namespace quorin_tool

#include "writer.hpp"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quorin_history {

BlockWriter::BlockWriter(int fd, std::size_t block_bytes)
    : deliver_(write_to_fd), fd_(fd), block_bytes_(block_bytes), buffer_(block_bytes + 4096) {}

BlockWriter::BlockWriter(std::string& into, std::size_t block_bytes)
    : deliver_(append_to_string),
      into_(&into),
      block_bytes_(block_bytes),
      buffer_(block_bytes + 4096) {}

void BlockWriter::make_room(std::size_t bytes) {
    if (pending()) {
        flush();  // what is left is the line being written
    }
    if (bytes > buffer_.size() - used_) {
        buffer_.resize(std::max(buffer_.size() * 2, used_ + bytes));
    }
}

void BlockWriter::flush() {
    if (ends_.empty()) {
        return;
    }
    const std::size_t whole = ends_.back().at;
    deliver_(*this, whole);
    for (const End& end : ends_) {
        rows_written_ += end.row ? 1 : 0;
    }
    ends_.clear();
    std::memmove(buffer_.data(), buffer_.data() + whole, used_ - whole);
    used_ -= whole;
}

void BlockWriter::append_to_string(BlockWriter& writer, std::size_t whole) {
    writer.into_->append(writer.buffer_.data(), whole);
}

void BlockWriter::write_to_fd(BlockWriter& writer, std::size_t whole) {
    std::size_t done = 0;
    while (done < whole) {
        const auto n = ::write(writer.fd_, writer.buffer_.data() + done, whole - done);
        if (n < 0 && errno == EINTR) {
            continue;  // a signal: the rows gathered still go out
        }
        if (n <= 0) {
            const std::string reason = n < 0 ? std::strerror(errno) : "nothing written";
            for (const End& end : writer.ends_) {
                writer.rows_written_ += end.at <= done && end.row ? 1 : 0;
            }
            writer.cut_torn_line(done);
            writer.ends_.clear();
            writer.used_ = 0;
            throw WriteError(reason);
        }
        done += static_cast<std::size_t>(n);
    }
}

void BlockWriter::cut_torn_line(std::size_t done) {
    std::size_t whole = 0;  // the bytes of whole lines among those written
    for (const End& end : ends_) {
        if (end.at <= done) {
            whole = end.at;
        }
    }
    if (whole == done) {
        return;
    }
    // Only when the torn bytes are the file's last: nobody else has
    // appended after them.
    struct stat about {};
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || fstat(fd_, &about) != 0 || !S_ISREG(about.st_mode) || about.st_size != at) {
        return;
    }
    const off_t cut = at - static_cast<off_t>(done - whole);
    if (::ftruncate(fd_, cut) == 0) {
        ::lseek(fd_, cut, SEEK_SET);
    }
}

}  // namespace quorin_history

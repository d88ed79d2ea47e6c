#include "writer.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <poll.h>
#endif

namespace quorin_history {

namespace {

constexpr int stop_drain_ms = 2000;

}  // namespace

BlockWriter::BlockWriter(int fd, std::size_t block_bytes)
    : deliver_(write_to_fd), fd_(fd), block_bytes_(block_bytes), buffer_(block_bytes + 4096) {
#ifdef S_ISFIFO
    struct stat about {};
    pipe_ = fstat(fd, &about) == 0 && S_ISFIFO(about.st_mode);
#endif
}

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
    count_written(whole);
    ends_.clear();
    std::memmove(buffer_.data(), buffer_.data() + whole, used_ - whole);
    used_ -= whole;
}

void BlockWriter::append_to_string(BlockWriter& writer, std::size_t whole) {
    writer.into_->append(writer.buffer_.data(), whole);
}

void BlockWriter::count_written(std::size_t done) {
    for (const End& end : ends_) {
        if (end.at <= done && end.row) {
            ++rows_written_;
            last_line_written_ = end.input_line != 0 ? end.input_line : last_line_written_;
        }
    }
}

void BlockWriter::write_to_fd(BlockWriter& writer, std::size_t whole) {
    writer.write_lines(writer.buffer_.data(), whole);
}

void BlockWriter::write_rows(std::string_view text, const std::vector<std::size_t>& ends,
                             const std::vector<std::uint64_t>& lines) {
    if (deliver_ != write_to_fd || text.size() < block_bytes_ / 4) {
        char* const at = reserve(text.size());  // may write out the lines before
        const std::size_t start = used_;
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        for (std::size_t i = 0; i < ends.size(); ++i) {
            ends_.push_back({start + ends[i], true, lines[i]});
        }
        if (used_ >= block_bytes_) {
            flush();
        }
        return;
    }
    // A large block: the lines gathered before it, then the block itself
    // from where it is, with no copy.
    flush();
    ends_.clear();
    for (std::size_t i = 0; i < ends.size(); ++i) {
        ends_.push_back({ends[i], true, lines[i]});
    }
    write_lines(text.data(), text.size());
    count_written(text.size());
    ends_.clear();
}

void BlockWriter::write_lines(const char* data, std::size_t whole) {
    if (!pipe_) {
        write_bytes(data, 0, whole);
        return;
    }
#ifdef PIPE_BUF
    constexpr std::size_t atomic = PIPE_BUF;
#else
    constexpr std::size_t atomic = 512;  // the least POSIX allows
#endif
    std::size_t from = 0;
    std::size_t upto = 0;  // the end of the whole lines gathered for one write
    for (const End& end : ends_) {
        if (end.at - from > atomic && upto > from) {
            write_bytes(data, from, upto);
            from = upto;
        }
        upto = end.at;
    }
    if (upto > from) {
        write_bytes(data, from, upto);
    }
}

void BlockWriter::write_bytes(const char* data, std::size_t from, std::size_t to) {
    std::size_t done = from;
    while (done < to) {
        // Told to stop: the rows gathered still go out, to an output that
        // takes them; one that takes nothing for a while (a reader that
        // stopped reading) ends the run instead of holding it.
        bool drained = true;
#ifndef _WIN32
        if (stop_ != nullptr && stop_()) {
            pollfd out{fd_, POLLOUT, 0};
            int ready = 0;
            do {
                ready = ::poll(&out, 1, stop_drain_ms);
            } while (ready < 0 && errno == EINTR);
            drained = ready != 0;
        }
#endif
        const auto n = drained ? ::write(fd_, data + done, to - done) : -1;
        if (n < 0 && drained && errno == EINTR) {
            continue;  // a signal: the rows gathered still go out
        }
        if (n <= 0) {
            const std::string reason = !drained ? "the output took nothing for 2 s after the stop"
                                       : n < 0  ? std::strerror(errno)
                                                : "nothing written";
            count_written(done);
            cut_torn_line(done);
            ends_.clear();
            used_ = 0;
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

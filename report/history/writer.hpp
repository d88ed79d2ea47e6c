// Output in whole lines straight to a file descriptor, with no stdio in
// between: text is gathered in one buffer, and every write() holds whole
// lines only (a row is never cut between two writes, so that runs appending
// to one file, or a reader stopped part way, never see half a row). A line
// longer than the block grows the buffer. A failed write (a full disk, a
// closed pipe) is a WriteError carrying the system's reason; when it failed
// after part of a line reached a regular file, that part is cut off again.
// The same lines may go to a string instead (the web page's download of
// what batch writes), through the same row writer.
#ifndef QUORIN_HISTORY_WRITER_HPP
#define QUORIN_HISTORY_WRITER_HPP

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorin_history {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a finished line is: the header is not counted among the rows.
enum class Line { header, row };

class BlockWriter {
public:
    explicit BlockWriter(int fd, std::size_t block_bytes = 1u << 20);
    // Whole lines appended to 'into'; nothing touches a file descriptor
    // (a build without one links none of the descriptor's code).
    explicit BlockWriter(std::string& into, std::size_t block_bytes = 1u << 20);

    // Text of the line being written.
    void write(std::string_view text) {
        std::memcpy(reserve(text.size()), text.data(), text.size());
        used_ += text.size();
    }

    void put(char c) {
        *reserve(1) = c;
        ++used_;
    }

    // Room for at least 'bytes' at the returned position; commit() says
    // how far it was filled.
    char* reserve(std::size_t bytes) {
        if (bytes > buffer_.size() - used_) {
            make_room(bytes);
        }
        return buffer_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    // The line written since the last end_line() is whole; a full block
    // goes out. A row may name the last input line it was read from.
    void end_line(Line kind, std::uint64_t input_line = 0) {
        ends_.push_back({used_, kind == Line::row, input_line});
        if (used_ >= block_bytes_) {
            flush();
        }
    }

    // Whole rows at once: 'text' ends with the last of them, ends[i] is
    // one past row i in it, lines[i] its input line. To a descriptor they
    // go out straight from 'text', after what was gathered before.
    void write_rows(std::string_view text, const std::vector<std::size_t>& ends,
                    const std::vector<std::uint64_t>& lines);

    // Writes out every whole line gathered so far.
    void flush();

    // Whether whole lines are waiting for the next flush.
    bool pending() const { return !ends_.empty(); }

    // Rows (not the header) that reached the output whole.
    std::uint64_t rows_written() const { return rows_written_; }

    // The input line named by the last row that reached the output whole;
    // 0 before any.
    std::uint64_t last_line_written() const { return last_line_written_; }

    // Whether the run was told to stop: the lines gathered still go out,
    // but an output that then takes nothing for 2 s (a reader that stopped
    // reading) is a WriteError instead of a run held for ever.
    void on_interrupt(bool (*stop)()) { stop_ = stop; }

private:
    struct End {
        std::size_t at;  // one past the line's last byte
        bool row;
        std::uint64_t input_line;
    };

    // The lines up to 'whole' handed to write(2): all at once to a file,
    // and to a pipe in writes of whole lines of at most PIPE_BUF bytes,
    // which the system writes whole (one line longer than that alone).
    void write_lines(const char* data, std::size_t whole);
    void write_bytes(const char* data, std::size_t from, std::size_t to);
    void count_written(std::size_t done);

    void make_room(std::size_t bytes);
    // Where buffer_[0, whole) goes: the descriptor (a failure throws
    // WriteError) or the string.
    static void write_to_fd(BlockWriter& writer, std::size_t whole);
    static void append_to_string(BlockWriter& writer, std::size_t whole);
    // After a write that failed with 'done' bytes of the lines out: cuts
    // a line left half written from a regular file, where it can.
    void cut_torn_line(std::size_t done);

    void (*deliver_)(BlockWriter&, std::size_t whole);
    int fd_ = -1;
    std::string* into_ = nullptr;
    std::size_t block_bytes_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::vector<End> ends_;  // of the whole lines in buffer_, in order
    std::uint64_t rows_written_ = 0;
    std::uint64_t last_line_written_ = 0;
    bool pipe_ = false;
    bool (*stop_)() = nullptr;
};

}  // namespace quorin_history

#endif

// What `quorin batch` says on stderr while it runs: one message line per
// rejected row, and, when stderr is a terminal and the size of the input is
// known, a progress line (percent, rows, rows per second, time left) redrawn
// at most ten times a second and erased at the end.
#ifndef QUORIN_TOOL_BATCH_PROGRESS_HPP
#define QUORIN_TOOL_BATCH_PROGRESS_HPP

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorin_tool {

class Progress {
public:
    // total_bytes 0 (unknown) or 'shown' false: no progress line at all.
    Progress(bool shown, std::uint64_t total_bytes);

    // Cheap enough to call for every row; looks at the clock every few
    // thousand rows.
    void update(std::uint64_t bytes_done, std::uint64_t rows) {
        if (shown_ && (rows & 4095) == 0) {
            redraw(bytes_done, rows);
        }
    }

    // One line on stderr; the progress line is erased first and drawn
    // again at its next redraw.
    void say(std::string_view line);

    // Erases the progress line.
    void finish();

private:
    void redraw(std::uint64_t bytes_done, std::uint64_t rows);
    void erase();

    bool shown_;
    std::uint64_t total_bytes_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_drawn_;
    std::size_t drawn_width_ = 0;  // of the line on screen; 0 when none
};

}  // namespace quorin_tool

#endif

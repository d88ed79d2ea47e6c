/*
 * Draws a progress line on stderr and overwrites it in place. drawn_width_ links the methods:
 * redraw() sets it, erase() blanks that many columns and zeroes it, and say() erases first so that
 * a message starts on an empty line.
 */
#include "batch/progress.hpp"

#include <cstdio>
#include <string>

namespace quorin_tool {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto redraw_interval = std::chrono::milliseconds(100);

void to_stderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace

// A known size is needed because redraw() divides by it; update() calls redraw() only while shown_
// is true. last_drawn_ begins at start_, so the first line waits a full interval.
Progress::Progress(bool shown, std::uint64_t total_bytes)
    : shown_(shown && total_bytes > 0),
      total_bytes_(total_bytes),
      start_(Clock::now()),
      last_drawn_(start_) {}

void Progress::redraw(std::uint64_t bytes_done, std::uint64_t rows) {
    const auto now = Clock::now();
    if (now - last_drawn_ < redraw_interval) {
        return;
    }
    last_drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double done = bytes_done < total_bytes_
                            ? static_cast<double>(bytes_done) / static_cast<double>(total_bytes_)
                            : 1.0;
    // Assumes the rest goes at the pace so far: a quarter done after 10 seconds leaves 10 * 0.75 /
    // 0.25 = 30 seconds, shown as 0:30.
    const double left = done > 0.0 ? seconds * (1.0 - done) / done : 0.0;
    const auto left_seconds = static_cast<long long>(left + 0.5);
    char line[160];
    int width = std::snprintf(line + 1, sizeof line - 1,
                              "%3d%%  %llu rows  %.2f M rows/s  %lld:%02lld left",
                              static_cast<int>(done * 100.0), static_cast<unsigned long long>(rows),
                              seconds > 0.0 ? static_cast<double>(rows) / seconds / 1e6 : 0.0,
                              left_seconds / 60, left_seconds % 60);
    if (width < 0) {
        return;
    }
    line[0] = '\r';
    std::string text(line, static_cast<std::size_t>(width) + 1);
    // Blank out what is left of a longer line drawn before.
    if (drawn_width_ > static_cast<std::size_t>(width)) {
        // A line of 37 columns drawn over one of 40 gets 3 blanks.
        text.append(drawn_width_ - static_cast<std::size_t>(width), ' ');
    }
    drawn_width_ = static_cast<std::size_t>(width);
    to_stderr(text);
    std::fflush(stderr);
}

void Progress::erase() {
    if (drawn_width_ > 0) {
        to_stderr("\r" + std::string(drawn_width_, ' ') + "\r");
        drawn_width_ = 0;
    }
}

void Progress::say(std::string_view line) {
    erase();
    std::string text(line);
    text += '\n';
    to_stderr(text);
}

void Progress::finish() {
    erase();
    std::fflush(stderr);
}

}  // namespace quorin_tool

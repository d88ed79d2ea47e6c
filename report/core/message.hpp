// Text of a fixed most length, kept in place: a refusal's message and the
// pieces it is made of. Nothing is allocated, so the core needs no heap;
// text beyond the room is cut at a character (never inside a UTF-8
// sequence) and ends in "...". A message quotes at most 40 bytes of what a
// person typed and names a few inputs, well within the room; only input
// names a host chose very long are ever cut.
#ifndef QUORIN_REPORT_MESSAGE_HPP
#define QUORIN_REPORT_MESSAGE_HPP

#include <stddef.h>
#include <string.h>

#include "text_view.hpp"

namespace quorin_report {

#if QUORIN_REPORT_NO_TEXT

// No text at all: every message is empty, and writing one costs nothing.
class Message {
public:
    static constexpr size_t capacity = 0;

    Message& operator+=(text_view) { return *this; }
    Message& operator+=(char) { return *this; }
    const char* c_str() const { return ""; }
    const char* data() const { return ""; }
    size_t size() const { return 0; }
    bool empty() const { return true; }
    bool cut() const { return false; }
};

#else

class Message {
public:
    static constexpr size_t capacity = 512;  // bytes, without the NUL

    Message() { text_[0] = '\0'; }
    explicit Message(text_view text) { *this += text; }

    Message& operator+=(text_view text) {
        if (cut_) {
            return *this;
        }
        if (text.size() <= capacity - size_) {
            copy(text.data(), text.size());
            return *this;
        }
        // Room for the "..." of a cut text, and no broken character.
        constexpr size_t dots = 3;
        constexpr size_t room = capacity - dots;
        const auto continuation = [](char c) {
            return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
        };
        size_t keep = 0;
        if (size_ > room) {
            size_ = room;
            while (size_ > 0 && continuation(text_[size_])) {
                --size_;
            }
        } else {
            keep = room - size_;
            while (keep > 0 && continuation(text[keep])) {
                --keep;
            }
        }
        copy(text.data(), keep);
        copy("...", dots);
        cut_ = true;
        return *this;
    }

    Message& operator+=(char c) { return *this += text_view(&c, 1); }

    text_view view() const { return text_view(text_, size_); }
    operator text_view() const { return view(); }
    const char* c_str() const { return text_; }
    const char* data() const { return text_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool cut() const { return cut_; }

private:
    // The callers leave room for n; the bound is kept here too, so that
    // no caller's slip (and no compiler's doubt) can write past text_.
    void copy(const char* from, size_t n) {
        const size_t room = size_ < capacity ? capacity - size_ : 0;
        if (n > room) {
            n = room;
        }
        memcpy(text_ + size_, from, n);
        size_ += n;
        text_[size_ < capacity ? size_ : capacity] = '\0';
    }

    char text_[capacity + 1];  // NUL-terminated; only [0, size_] is written
    size_t size_ = 0;
    bool cut_ = false;
};

#endif

}  // namespace quorin_report

#endif

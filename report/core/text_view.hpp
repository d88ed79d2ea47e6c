// The core's view of a text: std::string_view, or, where the core is built
// with no C++ standard library headers at all (QUORIN_REPORT_NO_TEXT: the
// firmware archives, whose report is figures, marks and refusal codes with
// no text), a small view of the same shape over the tables' literals.
#ifndef QUORIN_REPORT_TEXT_VIEW_HPP
#define QUORIN_REPORT_TEXT_VIEW_HPP

#include <stddef.h>

#if QUORIN_REPORT_NO_TEXT

namespace quorin_report {

class text_view {
public:
    constexpr text_view() = default;
    constexpr text_view(const char* text) : text_(text) {
        while (text[size_] != '\0') {
            ++size_;
        }
    }
    constexpr text_view(const char* text, size_t size) : text_(text), size_(size) {}
    constexpr const char* data() const { return text_; }
    constexpr size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }

private:
    const char* text_ = "";
    size_t size_ = 0;
};

}  // namespace quorin_report

#else

#include <string_view>

namespace quorin_report {

using text_view = std::string_view;

}  // namespace quorin_report

#endif

#endif

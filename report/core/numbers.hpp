// Numbers and words from text, each checked whole with std::from_chars's
// strictness (no spaces, no "+", no hex, no unit), and text quoted for a
// message. No locale anywhere.
#ifndef QUORIN_REPORT_NUMBERS_HPP
#define QUORIN_REPORT_NUMBERS_HPP

#if !QUORIN_REPORT_NO_TEXT
#include <string>
#endif

#include "message.hpp"
#include "text_view.hpp"

namespace quorin_report {

enum class ReadError {
    none,
    malformed,     // not a whole number / not a number
    out_of_range,  // beyond the int range, or beyond the double range
    underflow,     // a double so close to zero that it reads as 0
};

// A whole number in the int range, in decimal, with nothing around it.
ReadError read_int(text_view text, int& value);

// A decimal or exponent double of any length; nan, inf and -inf are
// accepted. The one place that turns text into a double. point is the
// decimal point: '.', or ',' for a text written with a decimal comma.
ReadError read_double(text_view text, double& value, char point = '.');

// The sex code of a word: male or m (1), female or f (2) in any case, or
// the digits 1 and 2; 0 for anything else.
int sex_code_of(text_view text);

// 'text' in single quotes, with control characters escaped so that a
// message stays on one line (\x0a), invisible ones named in words so that a
// person sees what they typed ('68,5<no-break space>kg', '<zero-width
// space>70'; one without a name as <U+2061>), bytes that are not UTF-8 as
// \xff, and cut with "..." after 40 characters; appended to out.
void append_quoted(Message& out, text_view text);

#if !QUORIN_REPORT_NO_TEXT
// The same as a string, for hosts with a C++ runtime (strings.cpp).
std::string quoted(text_view text);
#endif

// Whether text holds a character that quoted() escapes or names.
bool has_hidden_characters(text_view text);

// Text without the blanks around it. A blank is a space, a tab, a no-break
// or other Unicode space (U+00A0, U+2000 to U+200A, U+202F, U+205F,
// U+3000) or a byte-order mark (U+FEFF): the one rule every host's text
// is read by. A line break is no blank.
text_view without_blanks(text_view text);

// Whether text is well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate (a lone surrogate a host passed on as its
// bytes), nothing above U+10FFFF.
bool is_utf8(text_view text);

}  // namespace quorin_report

#endif

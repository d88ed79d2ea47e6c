// The shortest text that reads back to the same double, character for
// character what std::to_chars(first, last, x) writes, in about half its
// time: the digits come from the Dragonbox algorithm ({fmt}'s, header only)
// and are laid out here in std::to_chars's style (fixed or scientific,
// whichever is shorter, fixed on a tie). Doubles whose rounding interval is
// lopsided (an exact power of two) or that are at least 2^53, zero, NaN or
// infinite go to std::to_chars itself, as does everything in a build
// without {fmt}. Built without std::to_chars (QUORIN_TO_CHARS_FMT: a
// standard library without it, or a core with no C++ runtime), every value
// is written here, the whole ones from 2^53 on with their exact digits.
#ifndef QUORIN_REPORT_SHORTEST_HPP
#define QUORIN_REPORT_SHORTEST_HPP

namespace quorin_report {

// Needs at least 32 characters of room at 'first'; returns the end.
char* shortest_chars(char* first, char* last, double x);

}  // namespace quorin_report

#endif

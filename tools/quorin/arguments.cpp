/*
 * Turns option text into an int or a double with the report core's readers, and any reader error
 * into a UsageError, so that a caller gets either a value or an exception.
 */
#include "arguments.hpp"

namespace quorin_tool {

void reject(std::string_view what, std::string_view text, ReadError error, bool integer) {
    const char* why = "";
    switch (error) {
        case ReadError::malformed:
            why = integer ? "is not a whole number" : "is not a number";
            break;
        case ReadError::out_of_range:
            why = integer ? "is outside the int range" : "is outside the double range";
            break;
        case ReadError::underflow:
            why = "underflows: it is too close to zero for a double";
            break;
        // parse_int and parse_double call this only after ruling out none; with it the message
        // would simply end after the quoted text.
        case ReadError::none:
            break;
    }
    throw UsageError(std::string(what) + ": " + quoted(text) + " " + why);
}

int parse_int(std::string_view what, std::string_view text) {
    int value = 0;
    if (const ReadError error = read_int(text, value); error != ReadError::none) {
        reject(what, text, error, true);
    }
    return value;
}

double parse_double(std::string_view what, std::string_view text) {
    double value = 0.0;
    if (const ReadError error = read_double(text, value); error != ReadError::none) {
        reject(what, text, error, false);
    }
    return value;
}

}  // namespace quorin_tool

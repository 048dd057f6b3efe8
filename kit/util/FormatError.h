#pragma once
// Raised when a text that must hold a number does not (empty, a fraction, letters, out of range).
// The message quotes the text and says where it came from.
#include <stdexcept>

namespace com::tarnwick::plinth::util {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace com::tarnwick::plinth::util

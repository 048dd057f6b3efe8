#pragma once
// Raised when a lookup by key finds no entry; the message names the key and where it looked.
#include <stdexcept>

namespace com::tarnwick::plinth::util {

class KeyNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace com::tarnwick::plinth::util

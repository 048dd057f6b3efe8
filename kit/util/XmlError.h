#pragma once
// Raised when a packaged text is not a well-formed XML document, or its elements do not make up
// the object that is being read from it. The message names the resource or file.
#include <stdexcept>

namespace com::tarnwick::plinth::util {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace com::tarnwick::plinth::util

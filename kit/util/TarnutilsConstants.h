#pragma once
// The kit's constants class. It holds no values yet; kit code that needs a shared constant adds
// it here.

namespace com::tarnwick::plinth::util {

class TarnutilsConstants {
public:
    TarnutilsConstants() = default;
};

}  // namespace com::tarnwick::plinth::util

#pragma once
// A placeholder for an analytics service: it records nothing.
#include "engine/Component.h"

namespace com::tarnwick::plinth::util {

class Analytics : public engine::Component {};

}  // namespace com::tarnwick::plinth::util

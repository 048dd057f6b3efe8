#pragma once
#include <string>

#include "engine/Event.h"

namespace com::tarnwick::plinth::util {

// Raised when a rewarded video has earned its reward; carries the placement name.
using OnRewarded = engine::Event<const std::string&>;

}  // namespace com::tarnwick::plinth::util

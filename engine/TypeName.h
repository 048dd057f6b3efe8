#pragma once
// Full type names as the game's log lines print them: namespaces joined with dots
// ("com.tarnwick.varrow.manager.SoundManager").
#include <string>
#include <typeinfo>

namespace engine {

std::string DottedTypeName(const std::type_info& type);

template <typename T>
std::string TypeNameOf() {
    return DottedTypeName(typeid(T));
}

}  // namespace engine

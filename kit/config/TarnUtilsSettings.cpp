/*
 * Loads the settings asset on first request, under a lock, and shares it with callers; parsing is
 * left to the schema's reader.
 */
#include "kit/config/TarnUtilsSettings.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "kit/config/TarnUtilsSettingsSchema.h"

namespace com::tarnwick::plinth::config {

std::shared_ptr<TarnUtilsSettings> TarnUtilsSettings::Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
        _instance = engine::Engine::Current().resources().LoadAsset<TarnUtilsSettings>(RESOURCE_PATH);
        if (_instance)
            engine::Engine::ResetAtEnd(&_instance, [] {
                std::lock_guard<std::recursive_mutex> forget(_lock);
                // Drops only this reference: a caller still holding the shared pointer keeps its
                // settings object alive.
                _instance = nullptr;
            });
    }
    return _instance;
}

std::shared_ptr<TarnUtilsSettings> TarnUtilsSettings::Parse(const std::string& text, const std::string& path) {
    return TarnUtilsSettingsSchema::Read(text, path);
}

}  // namespace com::tarnwick::plinth::config

#pragma once
// Base of the config classes: one lazily created, loaded instance per concrete class T, and a
// schema version kept in the preference store under "version".
//
//     class Config : public BaseConfig<Config> { ... };
//     Config::Instance()->SaveLevelData(...);
//
// A config class reads and writes the engine's preference store directly in each operation (the
// store commits every write), so an instance holds little state and there is no save step.
// T's constructor must not read the store: Instance() runs T::LoadAllConfig() right after
// construction (a virtual call from the base constructor would not reach T's override).
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/Engine.h"
#include "engine/Prefs.h"

namespace com::tarnwick::plinth::config {

template <typename T>
class BaseConfig {
public:
    static constexpr const char* VERSION_PREFS = "version";

    // The one T, created with its default construction and loaded on first use; never nullptr.
    // Needs a current engine (its preference store); that engine's end forgets it, so the next
    // engine (a fresh store) gets a new one.
    static T* Instance();

    virtual ~BaseConfig() = default;
    BaseConfig(const BaseConfig&) = delete;
    BaseConfig& operator=(const BaseConfig&) = delete;

    // The schema version this build writes.
    virtual int32_t VERSION_NAME() const { return 1; }
    // The version found in the store at the last load (0 when none was stored).
    virtual int32_t VERSION() const { return version; }

    // Reads the stored version. First start (none stored): writes VERSION_NAME and keeps 0 in
    // memory. A different stored version: VersionChanged(stored).
    virtual void LoadAllConfig();
    // Nothing to do: the store keeps every write by itself.
    virtual void SaveAllConfig() {}

protected:
    BaseConfig() = default;
    virtual void SetVERSION(int32_t value) { version = value; }
    // Writes VERSION_NAME under "version"; no data is migrated.
    virtual void VersionChanged(int32_t storedVersion);

    static engine::Prefs& Store() { return engine::Engine::Current().prefs(); }

private:
    int32_t version = 0;
    static inline std::unique_ptr<T> _instance;
    static inline std::recursive_mutex _lock;
};

template <typename T>
T* BaseConfig<T>::Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
        std::unique_ptr<T> made(new T());
        made->LoadAllConfig();
        _instance = std::move(made);
        engine::Engine::ResetAtEnd(&_instance, [] {
            std::lock_guard<std::recursive_mutex> forget(_lock);
            _instance.reset();
        });
    }
    return _instance.get();
}

template <typename T>
void BaseConfig<T>::LoadAllConfig() {
    SetVERSION(Store().GetInt(VERSION_PREFS, 0));
    if (VERSION() == 0) {
        Store().SetInt(VERSION_PREFS, VERSION_NAME());
        return;
    }
    if (VERSION() != VERSION_NAME()) VersionChanged(VERSION());
}

template <typename T>
void BaseConfig<T>::VersionChanged(int32_t /*storedVersion*/) {
    Store().SetInt(VERSION_PREFS, VERSION_NAME());
}

}  // namespace com::tarnwick::plinth::config

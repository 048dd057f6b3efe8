#pragma once
// The pool of effect sources: 16 inactive copies of the template "Sound/FxSource", made when the
// pool is created. An effect takes the first free copy; when all are busy the pool grows by one
// copy, and it never shrinks.
#include <memory>

#include "engine/AudioClip.h"
#include "kit/sound/FxSource.h"
#include "kit/util/ObjectPool.h"

namespace com::tarnwick::plinth::sound {

class SoundFxPool : public util::ObjectPool<FxSource> {
public:
    static constexpr const char* FX_SOURCE_TEMPLATE = "Sound/FxSource";
    static constexpr int FX_SOURCE_COUNT = 16;

    // Plays clip on a free source and returns it; nullptr when no source can be made (the
    // template is not registered: the pool has logged it).
    FxSource* PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume);

protected:
    void Awake() override;
};

}  // namespace com::tarnwick::plinth::sound

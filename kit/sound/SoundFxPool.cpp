/*
 * Fixes the pool's size and template, and plays each effect on a source taken from the pool.
 */
#include "kit/sound/SoundFxPool.h"

namespace com::tarnwick::plinth::sound {

void SoundFxPool::Awake() {
    // Set before the base hook, which needs both values.
    objectCount = FX_SOURCE_COUNT;
    objectTemplate = FX_SOURCE_TEMPLATE;
    ObjectPool<FxSource>::Awake();
}

FxSource* SoundFxPool::PlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume) {
    FxSource* fx = GetObject();
    if (!fx) return nullptr;
    fx->Play(std::move(clip), loop, volume);
    return fx;
}

}  // namespace com::tarnwick::plinth::sound

/*
 * Registers the builder for the pool's copies: an object with an FxSource and its companion audio
 * source.
 */
#include "kit/sound/SoundTemplates.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "kit/sound/FxSource.h"
#include "kit/sound/SoundFxPool.h"

namespace com::tarnwick::plinth::sound {

void RegisterSoundTemplates(engine::Engine& engine) {
    engine.RegisterTemplate(SoundFxPool::FX_SOURCE_TEMPLATE, [](engine::Engine& e, engine::SceneObject* parent) {
        engine::SceneObject* object = e.CreateObject("FxSource", parent);
        FxSource* fx = object->AddComponent<FxSource>();
        // FxSource::Play relies on this: for an inactive object it only activates it and does not
        // start the source itself.
        fx->GetComponent<engine::AudioSource>()->playOnAwake = true;
        return object;
    });
}

}  // namespace com::tarnwick::plinth::sound

#pragma once
// One reusable effect player of the sound-effect pool. Its scene object is inactive while free;
// Play() activates it, which starts the companion audio source (the template's source plays when
// activated), and once a non-looping effect has ended the source frees itself by deactivating
// its object again.
#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"

namespace com::tarnwick::plinth::sound {

class FxSource : public engine::Component {
public:
    using Requires = engine::Requires<engine::AudioSource>;

    // Whether the current effect loops; false after creation and after Stop().
    bool loop = false;

    // The companion audio source (set by the FxSource itself at creation).
    engine::AudioSource* Source() const { return source.Get(); }

    // Puts clip on the source with the looping and volume (0..1; larger values play at full
    // volume) and activates the scene object, which starts the effect. A clip of none plays
    // nothing and the source frees itself on its next frame.
    void Play(std::shared_ptr<engine::AudioClip> clip, bool loop, float volume);
    // Stops the effect and gives the source back to the pool (needed only for looping effects).
    void Stop();

protected:
    void Awake() override;
    void Update() override;

private:
    engine::AudioSource* EnsureSource();
    engine::Ref<engine::AudioSource> source;
};

}  // namespace com::tarnwick::plinth::sound

#include "kit/sound/FxSource.h"

#include "engine/SceneObject.h"

namespace com::tarnwick::plinth::sound {

void FxSource::Awake() {
    source = GetComponent<engine::AudioSource>();
    loop = false;
}

engine::AudioSource* FxSource::EnsureSource() {
    // A copy made inside an outer build scope has not had its creation hook yet when the pool
    // first hands it out.
    if (!source) source = GetComponent<engine::AudioSource>();
    return source.Get();
}

void FxSource::Play(std::shared_ptr<engine::AudioClip> clip, bool loopValue, float volume) {
    engine::AudioSource* s = EnsureSource();
    if (!s) return;
    s->SetClip(std::move(clip));
    loop = loopValue;
    s->SetLoop(loopValue);
    s->SetVolume(volume);
    if (sceneObject().ActiveSelf()) {
        // Already in use (a caller kept the source and plays on it again): activation would not
        // restart it.
        if (s->Clip() && s->IsActiveAndEnabled()) s->Play();
        return;
    }
    sceneObject().SetActive(true);
}

void FxSource::Update() {
    engine::AudioSource* s = EnsureSource();
    if (!s) return;
    if (!s->IsPlaying() && !loop) {
        s->SetClip(nullptr);
        sceneObject().SetActive(false);
    }
}

void FxSource::Stop() {
    loop = false;
    if (engine::AudioSource* s = EnsureSource()) s->Stop();
    sceneObject().SetActive(false);
}

}  // namespace com::tarnwick::plinth::sound

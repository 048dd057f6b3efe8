#pragma once
// The sound service: background music on one dedicated audio source and short effects, by clip
// name, on a pool of reusable effect sources. Two switches, music and sound effects, live in the
// preference store ("music", "sound"; int 1 on, anything else off, absent means on).
//
//     class SoundManager : public BaseSoundManager<SoundManager> { ... };
//     SoundManager::Instance()->PlayFX("Button_18_Pack2", false, 3.0f);
//
// The manager persists across scene loads (its DoNotDestroyOnLoad companion, id "sound_manager").
// At creation it starts loading the sound list "sound/SoundList" in the background; at its first
// frame it reads the switches and makes its two children, "MusicSource" (the music player, never
// looping) and "SoundFxPool" (the effect sources, from the template "Sound/FxSource", which the
// app registers with RegisterSoundTemplates). Until the list has loaded no effect or track
// plays; the music starts on the first frame after it has.
//
// A derived manager chooses the music by overriding ChangeMusic(); the base picks a random track.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "kit/sound/FxSource.h"
#include "kit/sound/SoundFxPool.h"
#include "kit/sound/SoundList.h"
#include "kit/util/DoNotDestroyOnLoad.h"
#include "kit/util/Singleton.h"

namespace com::tarnwick::plinth::sound {

template <typename T>
class BaseSoundManager : public util::Singleton<T> {
public:
    using Requires = engine::Requires<util::DoNotDestroyOnLoad>;
    using ClipRef = std::shared_ptr<engine::AudioClip>;

    static constexpr const char* SOUND_PREFS = "sound";
    static constexpr const char* MUSIC_PREFS = "music";
    static constexpr const char* PERSISTENCE_ID = "sound_manager";

    // The music switch (false until the first frame reads the store). Writing stores it at once;
    // call MusicOption() afterwards to apply it to the music source.
    bool MUSIC() const { return _music; }
    void SetMUSIC(bool value);
    // The sound-effect switch, the same way (takes effect with the next PlayFX).
    bool SOUND() const { return _sound; }
    void SetSOUND(bool value);

    // Mutes the music source when MUSIC is off, unmutes it when on.
    virtual void MusicOption();
    // Starts the music source with its current clip.
    virtual void PlayMusic();
    virtual void StopMusic();
    // true mutes the music source; false restores the mute state from MUSIC (MusicOption()).
    virtual void PauseMusic(bool pause);
    // Plays the effect named name (a clip name of the sound list) once, or looping, at volume
    // (0..1; larger plays at full volume). Returns the source that plays it, or nullptr when
    // sound effects are off (nothing is looked up), the list has not loaded yet, the list has no
    // such effect, or no source can be made. Callers need not keep the result; FxSource::Stop()
    // ends a looping effect.
    virtual FxSource* PlayFX(const std::string& name, bool loop, float volume);

    // What the manager holds, for the game's manager and for tests.
    engine::AudioSource* MusicSource() const { return musicSource.Get(); }
    SoundFxPool* FxPool() const { return soundFxPool.Get(); }
    // The effects by clip name and the tracks in list order; nullopt until the list has loaded.
    const std::optional<std::map<std::string, ClipRef>>& SoundFx() const { return soundFx; }
    const std::optional<std::vector<ClipRef>>& Musics() const { return musics; }
    // Blocks until the background read of the sound list has finished; the next frame then
    // takes the clips in. For tests and headless tools, which must not spin frames to wait.
    void WaitForSoundList() const { soundListLoad.Wait(); }

protected:
    // The creation hook: names the persistence marker and starts LoadSounds.
    void Awake() override;
    // Loads the sound list in the background and takes its clips in on the main thread.
    virtual engine::Task LoadSounds();
    // The first-frame hook: reads the switches, makes the music source and the effect pool, then
    // MusicOption() and ChangeMusic().
    void Start() override;
    // Once a frame: with music on and nothing playing (a track has ended, or the list has just
    // loaded), ChangeMusic().
    void Update() override;
    // Puts a track on the music source and plays it; the base picks one at random (nothing
    // without tracks).
    virtual void ChangeMusic();

    bool _music = false;
    bool _sound = false;
    engine::Ref<engine::AudioSource> musicSource;
    std::optional<std::map<std::string, ClipRef>> soundFx;
    std::optional<std::vector<ClipRef>> musics;
    engine::Ref<SoundFxPool> soundFxPool;

private:
    SoundList::Load soundListLoad;
};

// --- implementation ------------------------------------------------------------------------------

template <typename T>
void BaseSoundManager<T>::SetMUSIC(bool value) {
    _music = value;
    this->engine().prefs().SetInt(MUSIC_PREFS, value ? 1 : 0);
}

template <typename T>
void BaseSoundManager<T>::SetSOUND(bool value) {
    _sound = value;
    this->engine().prefs().SetInt(SOUND_PREFS, value ? 1 : 0);
}

template <typename T>
void BaseSoundManager<T>::Awake() {
    if (auto* keep = this->template GetComponent<util::DoNotDestroyOnLoad>()) keep->SetId(PERSISTENCE_ID);
    this->StartTask(LoadSounds());
}

template <typename T>
engine::Task BaseSoundManager<T>::LoadSounds() {
    soundListLoad = SoundList::LoadAsync(this->engine().resources(), SoundList::RESOURCE_PATH);
    const std::shared_ptr<SoundList> list = co_await soundListLoad;
    if (!list) co_return;  // the load has logged why
    std::map<std::string, ClipRef> effects;
    for (const ClipRef& clip : list->sfx) effects[clip->name] = clip;  // a later name replaces an earlier one
    soundFx = std::move(effects);
    musics = list->musics;
}

template <typename T>
void BaseSoundManager<T>::Start() {
    engine::Prefs& prefs = this->engine().prefs();
    _sound = prefs.GetInt(SOUND_PREFS, 1) == 1;
    _music = prefs.GetInt(MUSIC_PREFS, 1) == 1;

    engine::SceneObject* musicObject = this->engine().CreateObject("MusicSource", &this->sceneObject());
    engine::AudioSource* source = musicObject->template AddComponent<engine::AudioSource>();
    source->SetLoop(false);
    musicSource = source;

    engine::SceneObject* poolObject = this->engine().CreateObject("SoundFxPool", &this->sceneObject());
    soundFxPool = poolObject->template AddComponent<SoundFxPool>();

    MusicOption();
    ChangeMusic();
}

template <typename T>
void BaseSoundManager<T>::Update() {
    if (_music && musicSource && !musicSource->IsPlaying()) ChangeMusic();
}

template <typename T>
void BaseSoundManager<T>::MusicOption() {
    // Before the first frame there is no source yet; the first frame applies the switch.
    if (musicSource) musicSource->SetMute(!_music);
}

template <typename T>
void BaseSoundManager<T>::PlayMusic() {
    if (musicSource) musicSource->Play();
}

template <typename T>
void BaseSoundManager<T>::StopMusic() {
    if (musicSource) musicSource->Stop();
}

template <typename T>
void BaseSoundManager<T>::PauseMusic(bool pause) {
    if (pause) {
        if (musicSource) musicSource->SetMute(true);
    } else {
        MusicOption();
    }
}

template <typename T>
void BaseSoundManager<T>::ChangeMusic() {
    if (!musics || musics->empty() || !musicSource) return;
    const int count = static_cast<int>(musics->size());
    musicSource->SetClip((*musics)[static_cast<size_t>(engine::Random::Range(0, count))]);
    PlayMusic();
}

template <typename T>
FxSource* BaseSoundManager<T>::PlayFX(const std::string& name, bool loop, float volume) {
    if (!_sound) return nullptr;
    if (!soundFx) {
        engine::Log::Info("[Sound] '" + name + "' asked for before " + std::string(SoundList::RESOURCE_PATH) +
                          " has loaded; nothing plays");
        return nullptr;
    }
    const auto it = soundFx->find(name);
    if (it == soundFx->end()) {
        engine::Log::Warning("[Sound] no sound effect named '" + name + "' in " + std::string(SoundList::RESOURCE_PATH) +
                             "; nothing plays");
        return nullptr;
    }
    if (!soundFxPool) return nullptr;
    return soundFxPool->PlaySound(it->second, loop, volume);
}

}  // namespace com::tarnwick::plinth::sound

/*
 * Keeps the music in step with the game mode. Awake subscribes to the engine's scene loads and
 * OnDestroy unsubscribes, so each load in between ends in ChangeMusic. That method asks the
 * Manager for the current game settings, turns them into a position in the inherited track list,
 * and hands the clip to the inherited music source.
 */
#include "game/manager/SoundManager.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/config/GameMode.h"
#include "game/manager/Manager.h"

namespace com::tarnwick::varrow::manager {

void SoundManager::Awake() {
    BaseSoundManager::Awake();
    // The lambda holds a bare pointer to this object; passing this as owner lets OnDestroy remove
    // the handler before the pointer dangles.
    engine().sceneLoaded.Add([this](const std::string& scene) { OnSceneLoaded(scene); }, this);
}

void SoundManager::OnDestroy() {
    BaseSoundManager::OnDestroy();
    engine().sceneLoaded.RemoveOwner(this);
}

void SoundManager::OnSceneLoaded(const std::string& /*scene*/) { ChangeMusic(); }

void SoundManager::Update() { BaseSoundManager::Update(); }

void SoundManager::ChangeMusic() {
    if (!musics || musics->empty() || !musicSource) return;
    const int count = static_cast<int>(musics->size());

    Manager* manager = Manager::Instance();  // nullptr once the application is quitting
    const auto info = manager ? manager->GameInfo : nullptr;
    int position;
    if (!info) {
        // The pick is used as an index with no further check, so it must lie between 0 and count -
        // 1.
        position = engine::Random::Range(0, count);
    } else {
        switch (info->gameMode) {
            case config::GameMode::LevelMode: position = LEVEL_TRACK; break;
            case config::GameMode::TimedMode: position = TIMED_TRACK; break;
            case config::GameMode::ClassicMode:
            case config::GameMode::RelaxedMode: position = CLASSIC_TRACK; break;
            // A mode without a track leaves the current music untouched.
            default: return;
        }
        // With three tracks the valid positions are 0 to 2, so classic's 3 stops here while
        // level's 2 passes.
        if (position >= count) {
            // Asked for a track the list lacks: play nothing rather than read past its end.
            if (!warnedShortList) {
                engine::Log::Warning("[Sound] " + std::string(plinth::sound::SoundList::RESOURCE_PATH) + " has " +
                                     std::to_string(count) + " music tracks; " +
                                     config::GameModeName(info->gameMode) + " plays track " +
                                     std::to_string(position) + ", so no music plays");
                warnedShortList = true;
            }
            return;
        }
        const ClipRef& chosen = (*musics)[static_cast<size_t>(position)];
        // Both tests matter: the same clip that has stopped falls through and is started again.
        if (musicSource->IsPlaying() && musicSource->Clip() == chosen) return;  // goes on without a restart
    }
    musicSource->SetClip((*musics)[static_cast<size_t>(position)]);
    PlayMusic();
}

}  // namespace com::tarnwick::varrow::manager

#pragma once
// The game's sound manager: the kit's sound service with the music chosen by game mode. Inside a
// game the mode's track plays (timed: track 1, level: track 2, classic: track 3 of the sound
// list) and is not restarted when it already plays; outside a game (no game settings) a track is
// picked at random among all of them. The choice is made again after every scene load and
// whenever a track has ended.
#include <string>

#include "kit/sound/BaseSoundManager.h"

namespace com::tarnwick::varrow::manager {

class SoundManager : public com::tarnwick::plinth::sound::BaseSoundManager<SoundManager> {
public:
    // Positions in the sound list's music tracks.
    static constexpr int TIMED_TRACK = 1;
    static constexpr int LEVEL_TRACK = 2;
    static constexpr int CLASSIC_TRACK = 3;

    // After each scene load: ChangeMusic().
    void OnSceneLoaded(const std::string& scene);

protected:
    // The base's creation hook, then listens to the engine's scene loads.
    void Awake() override;
    // The base's destruction hook, then stops listening.
    void OnDestroy() override;
    void ChangeMusic() override;
    void Update() override;

private:
    bool warnedShortList = false;  // a list without the mode's track is reported once
};

}  // namespace com::tarnwick::varrow::manager

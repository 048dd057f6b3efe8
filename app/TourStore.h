#pragma once
// The store the tour plays on when none is named: a fresh file in a folder of its own under the
// system's temporary folder, removed with the object. The tour shows the game as a new player
// meets it and plays five games through the continue offer; on the player's own store it would
// add its games to their progress and throw away a game they had in play.
#include <filesystem>
#include <string>

namespace app {

class TourStore {
public:
    TourStore();   // makes the folder; Ok() says whether that worked
    ~TourStore();  // removes it, with the store in it
    TourStore(const TourStore&) = delete;
    TourStore& operator=(const TourStore&) = delete;

    bool Ok() const { return !folder.empty(); }
    std::string Path() const { return (folder / "prefs.sqlite").string(); }
    // Why the folder could not be made: "in '/tmp': <the system's reason>" or "without a temporary folder (...)".
    const std::string& Problem() const { return problem; }

private:
    std::filesystem::path folder;
    std::string problem;
};

}  // namespace app

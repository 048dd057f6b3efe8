#pragma once
// The result lines of the end and start popups, in the current language: "Time left 1:23",
// "Best 1:10 left", "Finds 23". Times are whole seconds, shown as minutes and seconds.
#include <optional>
#include <string>

namespace com::tarnwick::varrow::popup {

class ResultText {
public:
    // "1:23"; negative or non-finite seconds read as 0.
    static std::string Clock(float seconds);
    // "Finds 23   Misses 4   Best 30" (misses < 0: not known, left out).
    static std::string Finds(int finds, int misses, std::optional<int> best);
    // "New best!"
    static std::string NewBest();

    // A level's terms, the time left on the clock: "Time left 1:06   Best 1:13" (without a
    // best: the time alone), and "Best 1:13 left" on its own.
    static std::string TimeLeft(float seconds, std::optional<float> bestLeft);
    static std::string BestLeft(float seconds);
    // "Star 3 missed by 0:04": the seconds short, rounded up to a whole second (at least 1), so a
    // star missed by a fraction never reads as missed by 0:00.
    static std::string MissedStar(int star, float secondsShort);
    // The text of a language key with no placeholders (a result row's label).
    static std::string Label(const char* key);
};

}  // namespace com::tarnwick::varrow::popup

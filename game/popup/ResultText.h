#pragma once
// The result lines of the end and start popups, in the current language: "Time 1:23",
// "Best 1:10", "Finds 23". Times are whole seconds, shown as minutes and seconds.
#include <optional>
#include <string>

namespace com::tarnwick::varrow::popup {

class ResultText {
public:
    // "1:23"; negative or non-finite seconds read as 0.
    static std::string Clock(float seconds);
    // "Time 1:23   Best 1:10" (without a best: the time alone).
    static std::string Time(float seconds, std::optional<float> best);
    // "Finds 23   Best 30".
    static std::string Finds(int finds, std::optional<int> best);
    // "Best 1:23".
    static std::string Best(float seconds);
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

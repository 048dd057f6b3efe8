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
    // A relaxed game's result: "Time 1:23   Finds 25".
    static std::string Relaxed(float seconds, int finds);
    // "Best 1:23".
    static std::string Best(float seconds);
    // "New best!"
    static std::string NewBest();
};

}  // namespace com::tarnwick::varrow::popup

#pragma once
// Shows what a progress file holds before it is joined into this device's store ("Level 12 ·
// 3,400 coins · 14 achievements — replace this device's progress?"). Replace joins it in one
// synced batch (ProgressTransfer::Apply: the better of each side is kept) and shows the menu
// again with the joined progress; Cancel (or the back key) leaves the store untouched.
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "kit/popup/Popup.h"
#include "kit/ui/LanguageController.h"

namespace com::tarnwick::varrow::popup {

class ImportPopup : public com::tarnwick::plinth::popup::Popup {
public:
    static constexpr const char* MENU_SCENE_NAME = "MenuScene";
    static constexpr int ACTION_REPLACE = 1;

    // Template data: the preview line.
    com::tarnwick::plinth::ui::LanguageController* previewText = nullptr;

    // Reads a progress file's text (from the settings' file, or a page's file picker or pasted
    // code) and opens its preview over whatever is open. "" when the preview opened, else the
    // one line ProgressTransfer::Read gave (the store is not touched).
    static std::string Offer(const std::string& text);

    // The file's checked entries (ProgressTransfer::Read).
    void Initialize(std::vector<engine::Prefs::Entry> entries);
    void Clicked(int action) override;
    void Closed() override;

    // 3400 -> "3,400" with the language's digit group mark ("3.400" in Turkish).
    static std::string Grouped(long long value);

private:
    // The services that keep a stored value in memory read the store again.
    void Refresh();
    std::vector<engine::Prefs::Entry> entries;
    int choice = 0;
};

}  // namespace com::tarnwick::varrow::popup

// Fuzzes the kit settings asset: any bytes as "Config/TarnUtilsSettings", parsed directly and
// then loaded through the engine as the game loads it, and read by the wallet, the language
// choice and the advertising wrapper. A refusal is a std::runtime_error that never quotes the
// advertising key; nothing else may escape, crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/manager/BasicCoinSystem.h"
#include "kit/util/Language.h"
#include "tests/fuzz/FuzzEngine.h"

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::manager::BasicCoinSystem;
using com::tarnwick::plinth::util::Language;

namespace {
// The advertising key the settings would hold (the last <mediationAndroidId> under the root), when
// it is long enough and the input holds its text only once, so a message quoting it can only
// have copied it from that element.
std::string KeyText(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) return "";
    std::string key;
    for (const pugi::xml_node node : doc.document_element().children("mediationAndroidId")) key = node.child_value();
    if (key.size() < 8) return "";
    const size_t first = text.find(key);
    return first != std::string::npos && text.find(key, first + 1) == std::string::npos ? key : "";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine world;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string key = KeyText(text);

    bool parsed = true;
    try {
        const auto settings = TarnUtilsSettings::Parse(text, TarnUtilsSettings::RESOURCE_PATH);
        if (!settings) std::abort();  // a result or an error, never neither
        if (!key.empty() && settings->mediationAndroidId != key) std::abort();
    } catch (const std::runtime_error& e) {
        parsed = false;
        if (!key.empty() && std::string(e.what()).find(key) != std::string::npos) std::abort();
    }

    // The same bytes as the packaged resource, read by its consumers.
    world.Write("Config/TarnUtilsSettings.xml", text);
    world.Restart();  // a fresh process: the asset just written, an empty store
    if ((TarnUtilsSettings::Instance() != nullptr) != parsed) std::abort();
    BasicCoinSystem wallet;
    wallet.Coins();
    Language::getText("LevelMode");  // chooses a language from the offered list, never throws
    return 0;
}

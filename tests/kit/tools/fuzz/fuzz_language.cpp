// Fuzzes the language lookup: any bytes as a language file, a key and placeholder values, then
// lookups and the formatting that reads its suffixes there. Nothing may throw or crash; a key
// that cannot be answered comes back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "kit/util/Language.h"
#include "kit/util/Library.h"
#include "tests/kit/tools/fuzz/FuzzAssets.h"

using com::tarnwick::plinth::util::Language;
using com::tarnwick::plinth::util::Library;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzAssets assets;
    // Parts separated by NUL bytes: the file, the key, then up to four values.
    std::vector<std::string> parts;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (parts.size() < 6) {
        const char* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
        parts.emplace_back(p, nul ? nul : end);
        if (!nul) break;
        p = nul + 1;
    }
    const std::string key = parts.size() > 1 ? parts[1] : "LevelMode";
    const std::vector<std::string> values(parts.size() > 2 ? parts.begin() + 2 : parts.end(), parts.end());

    assets.Write("Language_fz.xml", parts[0]);
    assets.Restart();  // the next lookup reads the file just written
    assets.Engine().prefs().SetString(Language::LANGUAGE_PREFS, "fz");

    const std::string text = Language::getText(key, values);
    if (key.empty() && !text.empty()) std::abort();
    Language::getText(key);
    Language::getText("thousandShort", values);
    if (Language::FillPlaceholders(key, {}) != key) std::abort();
    Language::FillPlaceholders(text, values);

    float amount = 0;
    if (size >= sizeof amount) std::memcpy(&amount, data + size - sizeof amount, sizeof amount);
    Library::GetCurrencyFormatted(amount);
    Library::GetCurrencyFormatted(123456.0f);
    Library::FormatTimeMinSecMilis(amount);
    Library::FormatTimeHourMinSec(amount);
    Library::FormatTimeMinSec(amount);
    return 0;
}

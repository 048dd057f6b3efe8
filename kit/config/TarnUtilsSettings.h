#pragma once
// The kit's settings asset: the switches and identifiers the kit's services read. It is loaded on
// the first read of Instance() from the packaged resource "Config/TarnUtilsSettings" and kept for
// the rest of the run.
//
// The resource is XML, one element per field under the root <TarnUtilsSettings>, for example
//
//     <TarnUtilsSettings>
//       <useTouchController>true</useTouchController>
//       <languages><string>en</string><string>tr</string></languages>
//       <defaultCoin>100</defaultCoin>
//     </TarnUtilsSettings>
//
// The fields and their types are TarnUtilsSettingsSchema's: booleans are "true"/"false" (or
// "1"/"0"), numbers use a decimal point, strings are taken as written. A field the file leaves
// out keeps the value a new object gets (the initialisers below). An element the parser does not
// know is ignored with a warning, so older builds read newer files.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace com::tarnwick::plinth::config {

class TarnUtilsSettings {
public:
    static constexpr const char* RESOURCE_PATH = "Config/TarnUtilsSettings";

    // The loaded asset, shared until the engine that loaded it ends. nullptr when the resource is
    // missing or malformed (one error line names the resource); the load is tried again on the
    // next read. Readers that get nullptr fall back to the values of a new TarnUtilsSettings.
    static std::shared_ptr<TarnUtilsSettings> Instance();

    // Reads the XML form above. Throws std::runtime_error (saying what and where, never quoting
    // an identifier's value) when the text is not well-formed, the root is not
    // <TarnUtilsSettings>, or a boolean or number does not parse. path names the resource in
    // warnings.
    static std::shared_ptr<TarnUtilsSettings> Parse(const std::string& text, const std::string& path);

    // Fields, in declaration order, with the values of a new asset.
    bool useAds = false;
    std::string mediationAndroidId;  // the advertising mediation service's app key
    std::string adNetworkAndroidId;
    std::string mediationIosId;
    std::string adNetworkIosId;
    bool useRemoteNotifications = false;
    std::string remoteNotificationsId;
    bool useLocalNotifications = false;
    std::string channelId;
    std::string localName;
    std::string localDescription;
    bool showBadge = false;
    bool useAppAnalytics = false;
    bool useGameplayAnalytics = false;
    bool useSocialSdk = false;
    bool useLinkSdk = false;
    bool useTouchController = false;  // the touch controller enables itself only when true
    std::vector<std::string> languages{"en", "tr"};  // offered languages; the first is the fallback
    float defaultCoin = 100.0f;  // balance of a player who has none stored
    // The local advertising stand-in's mode, "none", "local" or "instant"; "" leaves it to the
    // command line (--ads) or the default (local). Used only where no real advertising SDK runs.
    std::string adsMode;

private:
    static inline std::shared_ptr<TarnUtilsSettings> _instance;
    static inline std::recursive_mutex _lock;
};

}  // namespace com::tarnwick::plinth::config

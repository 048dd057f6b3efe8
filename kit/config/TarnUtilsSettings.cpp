#include "kit/config/TarnUtilsSettings.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

#include "engine/Engine.h"
#include "kit/util/XmlText.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace com::tarnwick::plinth::config {

namespace {

// Values quoted in errors are cut short: a broken file may hold anything.
std::string Quote(std::string_view value) {
    constexpr size_t MAX_SHOWN = 40;
    if (value.size() > MAX_SHOWN) return "'" + std::string(value.substr(0, MAX_SHOWN)) + "...'";
    return "'" + std::string(value) + "'";
}

bool ParseBool(const pugi::xml_node& node) {
    const std::string_view v = util::XmlText::Trim(node.child_value());
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    throw std::runtime_error("element <" + std::string(node.name()) + "> holds " + Quote(v) +
                             ", not true or false");
}

float ParseFloat(const pugi::xml_node& node) {
    const std::string_view v = util::XmlText::Trim(node.child_value());
    float value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
        throw std::runtime_error("element <" + std::string(node.name()) + "> holds " + Quote(v) +
                                 ", not a finite number");
    return value;
}

using FieldReader = std::function<void(TarnUtilsSettings&, const pugi::xml_node&, const std::string& path)>;

FieldReader Bool(bool TarnUtilsSettings::*field) {
    return [field](TarnUtilsSettings& s, const pugi::xml_node& n, const std::string&) { s.*field = ParseBool(n); };
}

FieldReader Text(std::string TarnUtilsSettings::*field) {
    return [field](TarnUtilsSettings& s, const pugi::xml_node& n, const std::string&) { s.*field = n.child_value(); };
}

void ReadLanguages(TarnUtilsSettings& s, const pugi::xml_node& node, const std::string& path) {
    s.languages.clear();
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "string") {
            engine::Log::Warning("Resource '" + path + "': unknown element <" + child.name() +
                                 "> in <languages> ignored");
            continue;
        }
        s.languages.emplace_back(child.child_value());
    }
    if (s.languages.empty()) engine::Log::Warning("Resource '" + path + "': <languages> lists no language");
}

const std::map<std::string, FieldReader, std::less<>>& Readers() {
    using S = TarnUtilsSettings;
    static const std::map<std::string, FieldReader, std::less<>> readers = {
        {"useAds", Bool(&S::useAds)},
        {"mediationAndroidId", Text(&S::mediationAndroidId)},
        {"adNetworkAndroidId", Text(&S::adNetworkAndroidId)},
        {"mediationIosId", Text(&S::mediationIosId)},
        {"adNetworkIosId", Text(&S::adNetworkIosId)},
        {"useRemoteNotifications", Bool(&S::useRemoteNotifications)},
        {"remoteNotificationsId", Text(&S::remoteNotificationsId)},
        {"useLocalNotifications", Bool(&S::useLocalNotifications)},
        {"channelId", Text(&S::channelId)},
        {"localName", Text(&S::localName)},
        {"localDescription", Text(&S::localDescription)},
        {"showBadge", Bool(&S::showBadge)},
        {"useAppAnalytics", Bool(&S::useAppAnalytics)},
        {"useGameplayAnalytics", Bool(&S::useGameplayAnalytics)},
        {"useSocialSdk", Bool(&S::useSocialSdk)},
        {"useLinkSdk", Bool(&S::useLinkSdk)},
        {"useTouchController", Bool(&S::useTouchController)},
        {"languages", ReadLanguages},
        {"defaultCoin", [](S& s, const pugi::xml_node& n, const std::string&) { s.defaultCoin = ParseFloat(n); }},
        {"adsMode", Text(&S::adsMode)},
    };
    return readers;
}

}  // namespace

std::shared_ptr<TarnUtilsSettings> TarnUtilsSettings::Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
        _instance = engine::Engine::Current().resources().LoadAsset<TarnUtilsSettings>(RESOURCE_PATH);
        if (_instance)
            engine::Engine::ResetAtEnd(&_instance, [] {
                std::lock_guard<std::recursive_mutex> forget(_lock);
                _instance = nullptr;
            });
    }
    return _instance;
}

std::shared_ptr<TarnUtilsSettings> TarnUtilsSettings::Parse(const std::string& text, const std::string& path) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result)
        throw std::runtime_error("not well-formed XML at line " + std::to_string(util::XmlText::LineOf(text, result.offset)) + ": " +
                                 result.description());
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "TarnUtilsSettings")
        throw std::runtime_error("the root element is <" + std::string(root.name()) + ">, not <TarnUtilsSettings>");

    auto settings = std::make_shared<TarnUtilsSettings>();
    std::set<std::string, std::less<>> seen;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const auto it = Readers().find(std::string_view(node.name()));
        if (it == Readers().end()) {
            engine::Log::Warning("Resource '" + path + "': unknown element <" + node.name() + "> ignored");
            continue;
        }
        if (!seen.insert(it->first).second)
            engine::Log::Warning("Resource '" + path + "': element <" + node.name() + "> given twice; the last one counts");
        it->second(*settings, node, path);
    }
    return settings;
}

}  // namespace com::tarnwick::plinth::config

/*
 * Turns a settings XML text into a settings object, and lists what is wrong with such a text. One
 * table pairs element names with member pointers: Read looks up each element there, and ReadField
 * picks the parser from the member's type. A parser throws on a bad value; Read lets that pass to
 * its caller, while Check turns it into a problem entry. Unknown or repeated elements cost only a
 * warning.
 */
#include "kit/config/TarnUtilsSettingsSchema.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/Log.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::config {

namespace {

using Schema = TarnUtilsSettingsSchema;

// Values quoted in errors are cut short: a broken file may hold anything.
std::string Quote(std::string_view value) {
    constexpr size_t MAX_SHOWN = 40;
    // A 50-byte value is shown as its first 40 bytes and three dots; one of exactly 40 bytes
    // appears whole.
    if (value.size() > MAX_SHOWN) return "'" + std::string(value.substr(0, MAX_SHOWN)) + "...'";
    return "'" + std::string(value) + "'";
}

// The match is exact and case-sensitive, so "True", "yes" and an empty element all throw.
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
    // from_chars ignores the locale and stops at the first character it cannot use. For "12abc" it
    // succeeds with 12, and only the comparison of end with the end of the text rejects the value.
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // The finite test is needed as well, because from_chars accepts "inf" and "nan".
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
        throw std::runtime_error("element <" + std::string(node.name()) + "> holds " + Quote(v) +
                                 ", not a finite number");
    return value;
}

std::vector<std::string> ParseList(const pugi::xml_node& node, const std::string& path) {
    std::vector<std::string> list;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != Schema::LANGUAGE) {
            engine::Log::Warning("Resource '" + path + "': unknown element <" + child.name() + "> in <" + node.name() +
                                 "> ignored");
            continue;
        }
        // The text is not trimmed, and an empty entry still counts as a language in the test
        // below.
        list.emplace_back(child.child_value());
    }
    // Not an error here: the empty list replaces the member's initial languages, and Check reports
    // it through its rule.
    if (list.empty()) engine::Log::Warning("Resource '" + path + "': <" + node.name() + "> lists no language");
    return list;
}

// Fills the field's member from its element.
void ReadField(const Schema::Field& field, TarnUtilsSettings& s, const pugi::xml_node& node, const std::string& path) {
    // visit passes the lambda the member pointer the field holds, and T is the type of that
    // member. The last branch takes whatever is not bool, float or string, so a new type in Member
    // needs a branch of its own before it.
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(s.*member)>;
            if constexpr (std::is_same_v<T, bool>)
                s.*member = ParseBool(node);
            else if constexpr (std::is_same_v<T, float>)
                s.*member = ParseFloat(node);
            else if constexpr (std::is_same_v<T, std::string>)
                s.*member = node.child_value();
            else
                s.*member = ParseList(node, path);
        },
        field.member);
}

// The rules a playable file keeps, in the order they are reported.
struct Rule {
    const char* field;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    bool (*holds)(const TarnUtilsSettings&);
    // Worded to follow the field's name, as in "languages lists no language".
    const char* problem;
};
const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules{
        {Schema::LANGUAGES, [](const TarnUtilsSettings& s) { return !s.languages.empty(); }, "lists no language"},
        {Schema::USE_TOUCH_CONTROLLER, [](const TarnUtilsSettings& s) { return s.useTouchController; },
         "is false, so the touch controller stays off and no tap reaches a game"},
    };
    return rules;
}

}  // namespace

const std::vector<Schema::Field>& Schema::Fields() {
    // Built on the first call and unchanged afterwards, which is why the pointers Find returns
    // into it stay valid.
    static const std::vector<Field> fields{
        {"useAds", &S::useAds},
        {"mediationAndroidId", &S::mediationAndroidId},
        {"adNetworkAndroidId", &S::adNetworkAndroidId},
        {"mediationIosId", &S::mediationIosId},
        {"adNetworkIosId", &S::adNetworkIosId},
        {"useRemoteNotifications", &S::useRemoteNotifications},
        {"remoteNotificationsId", &S::remoteNotificationsId},
        {"useLocalNotifications", &S::useLocalNotifications},
        {"channelId", &S::channelId},
        {"localName", &S::localName},
        {"localDescription", &S::localDescription},
        {"showBadge", &S::showBadge},
        {"useAppAnalytics", &S::useAppAnalytics},
        {"useGameplayAnalytics", &S::useGameplayAnalytics},
        {"useSocialSdk", &S::useSocialSdk},
        {"useLinkSdk", &S::useLinkSdk},
        {USE_TOUCH_CONTROLLER, &S::useTouchController},
        {LANGUAGES, &S::languages},
        {"defaultCoin", &S::defaultCoin},
        {"adsMode", &S::adsMode},
    };
    return fields;
}

const Schema::Field* Schema::Find(std::string_view name) {
    for (const Field& field : Fields())
        if (name == field.name) return &field;
    return nullptr;
}

std::shared_ptr<TarnUtilsSettings> Schema::Read(const std::string& text, const std::string& path,
                                                std::set<std::string, std::less<>>* present) {
    // The nodes are only handles into doc, so it has to outlive the loop below.
    pugi::xml_document doc;
    const pugi::xml_node root = util::XmlText::ParseWithRoot(doc, text, ROOT);

    auto settings = std::make_shared<TarnUtilsSettings>();
    std::set<std::string, std::less<>> seen;
    for (const pugi::xml_node& node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const Field* field = Find(node.name());
        if (!field) {
            engine::Log::Warning("Resource '" + path + "': unknown element <" + node.name() + "> ignored");
            continue;
        }
        // insert reports false for a name already seen. The element is read all the same, so
        // defaultCoin given as 50 and then 80 ends as 80.
        if (!seen.insert(field->name).second)
            engine::Log::Warning("Resource '" + path + "': element <" + node.name() + "> given twice; the last one counts");
        ReadField(*field, *settings, node, path);
    }
    // Reached only when every element parsed; after a throw the caller's set is unchanged.
    if (present) *present = std::move(seen);
    return settings;
}

std::vector<Schema::Problem> Schema::Check(const std::string& text, const std::string& path) {
    std::set<std::string, std::less<>> present;
    std::shared_ptr<TarnUtilsSettings> settings;
    try {
        settings = Read(text, path, &present);
    } catch (const std::exception& e) {
        return {{"file", e.what()}};
    }
    std::vector<Problem> problems;
    for (const Field& field : Fields())
        if (field.presence == Presence::Required && !present.count(field.name)) problems.push_back({field.name, "is missing"});
    // Rules judge the filled object, so a field left out counts with its initial value: without
    // languages the first rule holds through "en" and "tr", but without useTouchController the
    // second is broken.
    for (const Rule& rule : Rules())
        if (!rule.holds(*settings)) problems.push_back({rule.field, rule.problem});
    return problems;
}

}  // namespace com::tarnwick::plinth::config

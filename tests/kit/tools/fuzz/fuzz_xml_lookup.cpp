// Fuzzes the XML item store: any bytes as a table, then every lookup on it. Loading may fail
// (XmlError: not well-formed); a lookup must never throw, crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/util/XMLManager.h"
#include "kit/util/XmlError.h"
#include "tests/kit/tools/fuzz/FuzzAssets.h"

using com::tarnwick::plinth::util::XmlError;
using com::tarnwick::plinth::util::XMLManager;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzAssets assets;
    if (size < 2) return 0;
    // Two leading bytes pick the id and type to look for; the rest is the table.
    const int32_t id = static_cast<int8_t>(data[0]);
    const int32_t type = static_cast<int8_t>(data[1]);
    assets.Write("Fuzz.xml", std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
    assets.Restart();

    try {
        XMLManager::createXML("Fuzz");
    } catch (const XmlError&) {
        return 0;  // refused as not well-formed: the caller's error, as designed
    }

    const std::vector<pugi::xml_node> items = XMLManager::GetAllItems("Fuzz");
    const auto* live = XMLManager::GetItems("Fuzz");
    if (!live || live->size() != items.size()) std::abort();
    XMLManager::GetItemById("Fuzz", id);
    XMLManager::GetItemsByType("Fuzz", type);

    std::vector<std::string> properties = {"", "name", "id", "item"};
    for (size_t i = 0; i < items.size() && i < 64; ++i) {
        const pugi::xml_node item = items[i];
        XMLManager::GetNodeAttribute(item, "id");
        XMLManager::GetNodeAttribute(item, "type");
        for (pugi::xml_node child : item.children())
            if (properties.size() < 16 && child.type() == pugi::node_element) properties.push_back(child.name());
        for (const std::string& p : properties) {
            const std::string text = XMLManager::GetNodePropertyString(item, p);
            XMLManager::GetNodeProperty(item, p);
            const pugi::xml_node node = XMLManager::GetNodePropertyNode(item, p);
            if (text.empty() != (!node || text.empty())) std::abort();
        }
    }
    for (const std::string& p : properties) {
        XMLManager::GetPropertyString("Fuzz", id, p);
        XMLManager::GetProperty("Fuzz", id, p);
    }
    XMLManager::GetNodeProperty(pugi::xml_node(), "name");
    if (XMLManager::CachedCount() != 1) std::abort();
    return 0;
}

/*
 * Answers lookups in XML tables of items, loading a table when its name is first used and caching
 * it until the engine ends. Lookups by table name call Loaded outside their try block, so a table
 * that cannot be loaded throws to the caller. Errors after that point, such as a malformed id,
 * become a warning and a default result. The nodes handed out are handles into the cached
 * documents and must not be used once the cache is cleared. Text becomes a number in ParseInteger,
 * whichever lookup asked for it.
 */
#include "kit/util/XMLManager.h"

#include <map>
#include <memory>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"
#include "kit/util/FormatError.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::plinth::util {

namespace {

const char* const LOOKUP_PREFIX = "XMLManager.GetPropertyString Exception : ";

// doc owns the nodes and items only points into it, so the two must live and die together.
// lineStarts is worked out from the source text, which is not kept.
struct Table {
    std::string path;
    pugi::xml_document doc;
    std::vector<pugi::xml_node> items;  // every "item" element, in document order
    std::vector<std::size_t> lineStarts;
};

// Keyed by the resource name exactly as passed in.
std::map<std::string, std::unique_ptr<Table>>& Docs() {
    static std::map<std::string, std::unique_ptr<Table>> docs;
    return docs;
}

const Table& Loaded(const std::string& xml) {
    XMLManager::createXML(xml);
    // createXML either throws or leaves an entry under this name, so at() finds it.
    return *Docs().at(xml);
}

// "kind: message", the way every warning of this class ends.
std::string ErrorText(const std::exception& e) { return engine::DottedTypeName(typeid(e)) + ": " + e.what(); }

void Warn(const char* prefix, const std::exception& e) { engine::Log::Warning(prefix + ErrorText(e)); }

// Where a node sits, for error messages: "<item> at line 12 of 'LevelData'".
std::string Where(pugi::xml_node node) {
    std::string out = std::string("<") + node.name() + ">";
    const pugi::xml_node root = node.root();
    for (const auto& [path, table] : Docs()) {
        // The owning table is the one whose document is the node's root; a node from any other
        // document is described by its tag alone.
        if (table->doc == root) {
            out += " at line " + std::to_string(XmlText::LineAt(table->lineStarts, node.offset_debug())) + " of '" +
                   path + "'";
            break;
        }
    }
    return out;
}

// A value quoted for a log line; long or multi-line texts are cut short.
std::string Quote(const std::string& text) {
    constexpr std::size_t MAX_SHOWN = 40;
    // A text of 40 characters is shown whole; one of 50 becomes its first 40 and "...".
    std::string shown = text.size() > MAX_SHOWN ? text.substr(0, MAX_SHOWN) + "..." : text;
    for (char& c : shown)
        if (c == '\n' || c == '\r') c = ' ';
    return "'" + shown + "'";
}

void RequireNode(pugi::xml_node node, const std::string& lookingFor) {
    // pugixml answers queries on a null node with empty results, so without this check a none node
    // would look like a missing attribute or property.
    if (!node) throw engine::NullReferenceError("the node is none (looking for " + lookingFor + ")");
}

int32_t IntAttribute(pugi::xml_node node, const std::string& attribute) {
    RequireNode(node, "attribute '" + attribute + "'");
    const pugi::xml_attribute a = node.attribute(attribute.c_str());
    if (!a) throw FormatError("attribute '" + attribute + "' is absent (" + Where(node) + ")");
    return XMLManager::ParseInteger(a.value(), "attribute '" + attribute + "' of " + Where(node));
}

pugi::xml_node ChildElement(pugi::xml_node node, const std::string& property) {
    // Looks at direct children only and takes the first element of that name; a null node means
    // there is none.
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && property == child.name()) return child;
    return {};
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void XMLManager::createXML(const std::string& xml) {
    auto& docs = Docs();
    if (docs.count(xml)) return;
    const auto text = engine::Engine::Current().resources().TryLoadText(xml);
    if (!text) throw engine::ResourceError("resource not found: '" + xml + "'");
    // Built aside and added to the cache only after parsing succeeds, so a failed load leaves no
    // entry and the next call tries again.
    auto table = std::make_unique<Table>();
    XmlText::Parse(table->doc, *text, xml);
    table->path = xml;
    table->items = XmlText::FindElements(table->doc, XMLManager::ITEM);
    table->lineStarts = XmlText::LineStarts(*text);
    docs.emplace(xml, std::move(table));
    // Clearing the cache ends the life of every node taken from these tables and of the list
    // GetItems points to.
    engine::Engine::ResetAtEnd(&docs, [] { Docs().clear(); });
}

std::vector<pugi::xml_node> XMLManager::GetAllItems(const std::string& xml) {
    const Table& table = Loaded(xml);
    std::vector<pugi::xml_node> out;
    try {
        // Copies the handles, not the nodes: the caller may reorder its list freely, but a change
        // to a node reaches the cached table.
        for (std::size_t i = 0; i < table.items.size(); ++i) out.push_back(table.items[i]);
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
    }
    return out;
}

const std::vector<pugi::xml_node>* XMLManager::GetItems(const std::string& xml) {
    const Table& table = Loaded(xml);
    try {
        // Points at the cached list itself, without a copy.
        return &table.items;
    } catch (const std::exception& e) {
        Warn("XMLManager.GetItems Exception : ", e);
        return nullptr;
    }
}

pugi::xml_node XMLManager::GetItemById(const std::string& xml, int32_t itemId) {
    const Table& table = Loaded(xml);
    try {
        // The first match in document order wins. The try surrounds the whole loop, so an item
        // with an absent or malformed id ends the search with a warning, even if a match follows
        // it.
        for (pugi::xml_node item : table.items)
            if (IntAttribute(item, XMLManager::ID) == itemId) return item;
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
    }
    return {};
}

std::vector<pugi::xml_node> XMLManager::GetItemsByType(const std::string& xml, int32_t itemType) {
    const Table& table = Loaded(xml);
    std::vector<pugi::xml_node> out;
    try {
        // Matches found before a malformed type are still returned: for types 1, 2, 1, x, 1 a
        // search for 1 gives the first and third items.
        for (pugi::xml_node item : table.items)
            if (IntAttribute(item, XMLManager::TYPE) == itemType) out.push_back(item);
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
    }
    return out;
}

std::string XMLManager::GetPropertyString(const std::string& xml, int32_t itemId, const std::string& property) {
    const Table& table = Loaded(xml);
    try {
        // Not only the first item with the id: a later one with the same id may hold the property.
        for (pugi::xml_node item : table.items) {
            if (IntAttribute(item, XMLManager::ID) != itemId) continue;
            // An empty property returns "" just as a missing one does. With two items of id 7
            // where only the second has the property, the second one's text is returned.
            if (pugi::xml_node child = ChildElement(item, property)) return XmlText::InnerText(child);
        }
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
    }
    return "";
}

int32_t XMLManager::GetProperty(const std::string& xml, int32_t itemId, const std::string& property) {
    // Outside the catch below: a table that cannot be loaded fails the caller.
    const std::string text = GetPropertyString(xml, itemId, property);
    try {
        // A missing property arrives here as "", which ParseInteger rejects, so it ends as
        // INT32_MIN with a warning.
        return ParseInteger(text, "property '" + property + "' of item " + std::to_string(itemId) + " in '" + xml + "'");
    } catch (const std::exception& e) {
        engine::Log::Warning("XMLManager.GetProperty " + xml + "-" + std::to_string(itemId) + "-" + property +
                             " Exception : " + ErrorText(e));
        return INT32_MIN;
    }
}

int32_t XMLManager::GetNodeAttribute(pugi::xml_node node, const std::string& attribute) {
    try {
        return IntAttribute(node, attribute);
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
        // Failure is -1 in the lookups that take a node, unlike the INT32_MIN of GetProperty.
        return -1;
    }
}

std::string XMLManager::GetNodePropertyString(pugi::xml_node node, const std::string& property) {
    try {
        RequireNode(node, "property '" + property + "'");
        if (pugi::xml_node child = ChildElement(node, property)) return XmlText::InnerText(child);
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
    }
    return "";
}

int32_t XMLManager::GetNodeProperty(pugi::xml_node node, const std::string& property) {
    try {
        // For a none node this call warns and returns ""; parsing that fails in turn, so a second
        // warning follows.
        const std::string text = GetNodePropertyString(node, property);
        return ParseInteger(text, "property '" + property + "'" + (node ? " of " + Where(node) : std::string()));
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
        return -1;
    }
}

pugi::xml_node XMLManager::GetNodePropertyNode(pugi::xml_node node, const std::string& property) {
    try {
        RequireNode(node, "property '" + property + "'");
        // A child that is absent gives a null node without a warning; only a none node passed in
        // causes one.
        return ChildElement(node, property);
    } catch (const std::exception& e) {
        Warn(LOOKUP_PREFIX, e);
        return {};
    }
}

int32_t XMLManager::ParseInteger(const std::string& text, const std::string& what) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && IsSpace(text[i])) ++i;
    while (end > i && IsSpace(text[end - 1])) --end;
    bool negative = false;
    // Accepts one sign and steps past it: "+-5" then fails on the second sign, and "-" alone fails
    // the check for remaining digits.
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == end) throw FormatError(Quote(text) + " is not a whole number (" + what + ")");
    int64_t value = 0;
    bool tooLarge = false;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw FormatError(Quote(text) + " is not a whole number (" + what + ")");
        if (!tooLarge) {
            value = value * 10 + (c - '0');
            // The limit is 2147483648, one above INT32_MAX, because that is the magnitude of
            // INT32_MIN. Past it value stops growing, so the 64-bit sum cannot overflow, yet the
            // loop goes on so that a later non-digit is still reported as such.
            tooLarge = value > int64_t{INT32_MAX} + 1;
        }
    }
    if (negative) value = -value;
    // "2147483648" gets past the loop's limit but fails here, while "-2147483648" is accepted.
    if (tooLarge || value > INT32_MAX || value < INT32_MIN)
        throw FormatError(Quote(text) + " is outside the 32-bit integer range (" + what + ")");
    return static_cast<int32_t>(value);
}


std::size_t XMLManager::CachedCount() { return Docs().size(); }

}  // namespace com::tarnwick::plinth::util

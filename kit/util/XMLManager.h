#pragma once
// Reader for the data tables that ship as XML text resources ("LevelData", "AchievementData").
//
// A table is a document of "item" elements (at any depth, nested ones included, in document
// order); each item has integer attributes ("id", "type") and its properties as direct child
// elements, read as text or as integers. Each resource is parsed the first time a lookup names
// it and kept for the rest of the run, keyed by the path exactly as the caller wrote it.
//
// Lookups never throw for bad content: each catches its error, logs one warning with its fixed
// prefix followed by the error's kind and message, and returns its miss value (see each
// function). Only loading fails the caller: a missing resource (engine::ResourceError) or a text
// that is not well-formed XML (XmlError), both naming the resource; nothing is cached then, and
// the next lookup tries again.
//
// Integers (attributes and integer properties) follow one rule: optional white space, an
// optional "+" or "-", decimal digits, optional white space, within the 32-bit signed range.
//
// Nodes are pugixml handles into the cached documents; an empty handle is "none". They stay
// valid for the rest of the run. Main thread only.
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace com::tarnwick::plinth::util {

class XMLManager {
public:
    // The names every table shares: its rows' element and their two integer attributes.
    static constexpr const char* ITEM = "item";
    static constexpr const char* ID = "id";
    static constexpr const char* TYPE = "type";

    // Makes sure the table at resource path xml is loaded; throws when it cannot be.
    static void createXML(const std::string& xml);

    // Every item, in document order. Miss: empty.
    static std::vector<pugi::xml_node> GetAllItems(const std::string& xml);
    // The document's own list of items (owned by the cache). Miss: an empty list; error: nullptr.
    static const std::vector<pugi::xml_node>* GetItems(const std::string& xml);
    // The first item whose "id" is itemId; none when no item has it. An item without a valid
    // "id" before the match ends the lookup (warning, none).
    static pugi::xml_node GetItemById(const std::string& xml, int32_t itemId);
    // The items whose "type" is itemType, in document order. An item without a valid "type" ends
    // the scan (warning, the items found before it).
    static std::vector<pugi::xml_node> GetItemsByType(const std::string& xml, int32_t itemType);
    // The text of property of the first item with id itemId that has that property; "" when
    // none has it (or on an error).
    static std::string GetPropertyString(const std::string& xml, int32_t itemId, const std::string& property);
    // That text as an integer; -2147483648 (with a warning) when it is absent or not an integer.
    static int32_t GetProperty(const std::string& xml, int32_t itemId, const std::string& property);

    // Node lookups; they do not touch the cache. node may be none (a warning, the error value).
    // The integer value of attribute; -1 when absent or not an integer.
    static int32_t GetNodeAttribute(pugi::xml_node node, const std::string& attribute);
    // The text of node's first child element named property (direct children only); "" if none.
    static std::string GetNodePropertyString(pugi::xml_node node, const std::string& property);
    // That text as an integer; -1 when absent or not an integer.
    static int32_t GetNodeProperty(pugi::xml_node node, const std::string& property);
    // node's first child element named property; none when there is none.
    static pugi::xml_node GetNodePropertyNode(pugi::xml_node node, const std::string& property);

    // The integer rule above; throws FormatError naming what (where the text came from).
    static int32_t ParseInteger(const std::string& text, const std::string& what);

    // How many tables are cached (tests). The cache lasts until the engine that loaded the tables
    // ends; nodes handed out become invalid then.
    static std::size_t CachedCount();
};

}  // namespace com::tarnwick::plinth::util

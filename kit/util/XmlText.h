#pragma once
// Reading packaged XML text: one strict parse shared by the item store, the language files and
// the object files, and the "inner text" of a node as those readers define it.
#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace com::tarnwick::plinth::util {

class XmlText {
public:
    // Parses text into doc (replacing what doc held). Throws XmlError naming source when the text
    // is not one well-formed document: a parse error, no element, more than one top-level element,
    // or character data outside the root. pugixml keeps element order, attributes and text, and
    // drops text made of white space only between elements.
    static void Parse(pugi::xml_document& doc, std::string_view text, const std::string& source);

    // Parses text into doc for a reader that names its own faults: throws std::runtime_error
    // "not well-formed XML at line N: ..." or "the root element is <x>, not <root>". Returns the root.
    static pugi::xml_node ParseWithRoot(pugi::xml_document& doc, const std::string& text, const char* root);

    // All character data (text and CDATA) inside node, in document order, entities decoded.
    // Iterative, so a deeply nested document cannot exhaust the stack.
    static std::string InnerText(pugi::xml_node node);

    // The first element named name at or below node, in document order; an empty node when none.
    static pugi::xml_node FindElement(pugi::xml_node node, std::string_view name);
    // Every element named name at or below node, in document order.
    static std::vector<pugi::xml_node> FindElements(pugi::xml_node node, std::string_view name);
    // The inner text of item's first direct child element named name; nullopt when there is none.
    static std::optional<std::string> ChildText(pugi::xml_node item, std::string_view name);

    // Offsets at which the lines of text start, for LineAt.
    static std::vector<std::size_t> LineStarts(std::string_view text);
    // The 1-based line that holds byte offset in a text with these line starts.
    static int LineAt(const std::vector<std::size_t>& lineStarts, std::ptrdiff_t offset);
    // The same for one offset (error messages).
    static int LineOf(std::string_view text, std::ptrdiff_t offset) { return LineAt(LineStarts(text), offset); }
    // text without the blanks, tabs and line breaks around it.
    static std::string_view Trim(std::string_view text);
};

}  // namespace com::tarnwick::plinth::util

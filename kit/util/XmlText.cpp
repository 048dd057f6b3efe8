/*
 * Turns XML text into pugixml trees and picks names and text out of them. Parse loads the text
 * leniently as a fragment and then checks the top level itself, so that each refusal can give a
 * line and column; ParseWithRoot relies on the parser's own checks and tests the root's name. The
 * searches and InnerText share one tree walk, whose visitor decides whether to go on. Returned
 * nodes are handles into the caller's document and last no longer than its content.
 */
#include "kit/util/XmlText.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

#include "kit/util/XmlError.h"

namespace com::tarnwick::plinth::util {

namespace {
// Pre-order walk of the subtree under root (root included), without recursion.
template <typename Visit>
void Walk(pugi::xml_node root, Visit&& visit) {
    // The visitor returns true to stop the walk. The climb back up ends at root, so root's own
    // siblings stay out of the result.
    pugi::xml_node node = root;
    while (node) {
        if (visit(node)) return;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != root && !node.next_sibling()) node = node.parent();
        // Being back at root means that the last branch is done; stepping to its next sibling
        // would leave the subtree.
        if (!node || node == root) return;
        node = node.next_sibling();
    }
}
}  // namespace

void XmlText::Parse(pugi::xml_document& doc, std::string_view text, const std::string& source) {
    doc.reset();
    // As a fragment, text outside the root is kept in the tree, so it can be refused below.
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    std::string problem;
    std::ptrdiff_t offset = result.offset;
    if (!result) {
        problem = result.description();
    } else {
        int elements = 0;
        for (pugi::xml_node n : doc.children()) {
            if (n.type() == pugi::node_element) {
                if (++elements == 2) {
                    problem = "more than one top-level element";
                    offset = n.offset_debug() - 1;  // at its "<", not its name
                    break;
                }
            } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                problem = "text outside the root element";
                offset = n.offset_debug();
                // At the first visible character, not the line break before it.
                while (offset >= 0 && static_cast<std::size_t>(offset) < text.size() &&
                       std::isspace(static_cast<unsigned char>(text[static_cast<std::size_t>(offset)])))
                    ++offset;
                break;
            }
        }
        // A fragment parse accepts text without any element, such as an empty one or a lone
        // comment, so that case is refused here and placed at the end of the text.
        if (problem.empty() && elements == 0) {
            problem = "no root element";
            offset = static_cast<std::ptrdiff_t>(text.size());
        }
    }
    if (problem.empty()) return;
    // The tree may hold content that was just refused, so doc is emptied before the throw.
    doc.reset();
    const auto starts = LineStarts(text);
    const int line = LineAt(starts, offset);
    const std::ptrdiff_t column = offset - static_cast<std::ptrdiff_t>(starts[static_cast<std::size_t>(line - 1)]) + 1;
    throw XmlError("'" + source + "' is not well-formed XML: " + problem + " (line " + std::to_string(line) +
                   ", column " + std::to_string(column) + ")");
}

pugi::xml_node XmlText::ParseWithRoot(pugi::xml_document& doc, const std::string& text, const char* root) {
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    if (!result)
        throw std::runtime_error("not well-formed XML at line " + std::to_string(LineOf(text, result.offset)) + ": " +
                                 result.description());
    const pugi::xml_node node = doc.document_element();
    if (std::string_view(node.name()) != root)
        throw std::runtime_error("the root element is <" + std::string(node.name()) + ">, not <" + root + ">");
    return node;
}

// An element that is present but empty gives "", which a caller can tell from nullopt for an
// absent one.
std::optional<std::string> XmlText::ChildText(pugi::xml_node item, std::string_view name) {
    for (pugi::xml_node child : item.children())
        if (child.type() == pugi::node_element && name == child.name()) return InnerText(child);
    return std::nullopt;
}

std::string XmlText::InnerText(pugi::xml_node node) {
    std::string out;
    // Returning false keeps the walk going to the end: "<a>x<b>y</b>z</a>" gives "xyz".
    Walk(node, [&out](pugi::xml_node n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        return false;
    });
    return out;
}

pugi::xml_node XmlText::FindElement(pugi::xml_node node, std::string_view name) {
    pugi::xml_node found;
    Walk(node, [&](pugi::xml_node n) {
        if (n.type() == pugi::node_element && name == n.name()) {
            found = n;
            return true;
        }
        return false;
    });
    return found;
}

// The walk goes on below a match, so matches nested in one another are all listed, the outer
// first.
std::vector<pugi::xml_node> XmlText::FindElements(pugi::xml_node node, std::string_view name) {
    std::vector<pugi::xml_node> found;
    Walk(node, [&](pugi::xml_node n) {
        if (n.type() == pugi::node_element && name == n.name()) found.push_back(n);
        return false;
    });
    return found;
}

// The list starts with 0 even for empty text, so it has at least one entry. "a\nb" gives {0, 2}.
std::vector<std::size_t> XmlText::LineStarts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    return starts;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view XmlText::Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The count of starts at or before offset is the line: with {0, 2}, offset 1 gives 1 and offset 2
// gives 2. An offset past the end falls on the last line.
int XmlText::LineAt(const std::vector<std::size_t>& lineStarts, std::ptrdiff_t offset) {
    if (lineStarts.empty() || offset < 0) return 1;
    const auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(it - lineStarts.begin());
}

}  // namespace com::tarnwick::plinth::util

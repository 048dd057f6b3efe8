/*
 * Picks one file for each language file name across the roots, then walks its XML tree and reports
 * the texts whose length in bytes is over the limit.
 */
#include "game/check/TextLengthCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <system_error>

#include "kit/util/Language.h"

namespace com::tarnwick::varrow::config {
namespace {

namespace fs = std::filesystem;
using com::tarnwick::plinth::util::Language;

}  // namespace

std::vector<std::string> TextLengthCheck::Check(const std::vector<std::string>& assetRoots) {
    std::map<std::string, fs::path> files;  // file name -> the one the game reads
    for (const std::string& root : assetRoots) {
        std::error_code ec;
        // Searches the root folder itself, not its subfolders; a root that cannot be opened sets
        // ec and is passed over.
        for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // With position 0, rfind can match only at the start, so this is a prefix test.
            // emplace ignores a name already present, which lets the earliest root win.
            if (name.rfind("Language_", 0) == 0 && it->path().extension() == ".xml") files.emplace(name, it->path());
        }
    }
    std::vector<std::string> problems;
    for (const auto& [name, file] : files) {
        pugi::xml_document doc;
        if (!doc.load_file(file.c_str())) continue;
        struct Walker : pugi::xml_tree_walker {
            const std::string* name;
            std::vector<std::string>* problems;
            bool for_each(pugi::xml_node& node) override {
                // pugixml keeps text in nodes of its own below the element, hence the parent's
                // name in the message. Returning false would end the traversal.
                if (node.type() != pugi::node_pcdata && node.type() != pugi::node_cdata) return true;
                // Counts UTF-8 bytes, not characters: "é" counts as 2.
                const size_t bytes = std::char_traits<char>::length(node.value());
                if (bytes > Language::MAX_TEXT_BYTES)
                    problems->push_back(*name + ": " + node.parent().name() + ": a text of " + std::to_string(bytes) +
                                        " bytes, more than the " + std::to_string(Language::MAX_TEXT_BYTES) +
                                        " the game shows (it is cut)");
                return true;
            }
        } walker;
        walker.name = &name;
        walker.problems = &problems;
        doc.traverse(walker);
    }
    return problems;
}

}  // namespace com::tarnwick::varrow::config

/*
 * Runs one check for each data table and gathers the faults as lines of text instead of stopping
 * at the first. A check gets its file through Load, as parsed XML, or through Text, as the raw
 * string, and a file that cannot be loaded costs only that check or that language. Most field
 * rules live in the schema classes; the code here feeds them and passes their findings to Problem.
 * One value travels between checks: the number of achievement rows, which decides the keys the
 * language files need.
 */
#include "game/check/DataChecker.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/Resources.h"
#include "game/config/AchievementSchema.h"
#include "game/config/LanguageKeys.h"
#include "game/config/LevelSchema.h"
#include "game/manager/SoundManager.h"
#include "game/scripts/XMLReadLevelData.h"
#include "kit/config/TarnUtilsSettings.h"
#include "kit/config/TarnUtilsSettingsSchema.h"
#include "kit/manager/BasicXpSystem.h"
#include "kit/manager/XpTableSchema.h"
#include "kit/sound/SoundList.h"
#include "kit/sound/SoundListSchema.h"
#include "kit/util/LanguageSchema.h"
#include "kit/util/XMLManager.h"
#include "kit/util/XmlSerializer.h"
#include "kit/util/XmlText.h"

namespace com::tarnwick::varrow::config {

namespace {

using com::tarnwick::plinth::config::TarnUtilsSettings;
using com::tarnwick::plinth::config::TarnUtilsSettingsSchema;
using com::tarnwick::plinth::manager::BasicXpSystem;
using com::tarnwick::plinth::sound::SoundList;
using com::tarnwick::plinth::sound::SoundListSchema;
using com::tarnwick::plinth::util::LanguageSchema;
using com::tarnwick::plinth::util::XmlSerializer;
using com::tarnwick::plinth::util::XMLManager;
using com::tarnwick::plinth::util::XmlText;

// Holds the resource lookup and the growing problem list for one run. The checks append as they
// go, so the order of the calls is also the order of the report.
class Checker {
public:
    explicit Checker(const std::vector<std::string>& roots) : resources(roots) {}

    std::vector<std::string> problems;

    void Problem(const std::string& file, const std::string& item, const std::string& what) {
        problems.push_back(file + ": " + item + ": " + what);
    }

    // Loads a resource into doc; false (and a problem) when it is missing or not well-formed.
    // file becomes the file's name, for the problem lines.
    bool Load(const std::string& resource, pugi::xml_document& doc, std::string& file) {
        // Until the path is resolved there is only the resource name to show, so a missing file is
        // reported under that.
        file = resource;
        const auto path = resources.Resolve(resource);
        if (!path) {
            Problem(resource, "file", "missing");
            return false;
        }
        file = std::filesystem::path(*path).filename().string();
        // A parse failure arrives as an exception; it becomes a problem line here so that the
        // remaining checks still run.
        try {
            XmlText::Parse(doc, resources.LoadText(resource), resource);
        } catch (const std::exception& e) {
            Problem(file, "file", e.what());
            return false;
        }
        return true;
    }

    // Reads a child element as an integer. Absent and unparsable text each add one problem and
    // give nullopt, so the caller need not report it again.
    std::optional<int32_t> Integer(const std::string& file, const std::string& item, pugi::xml_node node,
                                   const char* name) {
        const auto text = XmlText::ChildText(node, name);
        if (!text) {
            Problem(file, item, "\"" + std::string(name) + "\" is missing");
            return std::nullopt;
        }
        try {
            return XMLManager::ParseInteger(*text, "\"" + std::string(name) + "\"");
        } catch (const std::exception& e) {
            Problem(file, item, e.what());
            return std::nullopt;
        }
    }

    // The counterpart of Integer for an XML attribute. An attribute that is there but empty goes
    // on to ParseInteger and is not counted as missing.
    std::optional<int32_t> Attribute(const std::string& file, const std::string& item, pugi::xml_node node,
                                     const char* name) {
        const pugi::xml_attribute a = node.attribute(name);
        if (!a) {
            Problem(file, item, "attribute \"" + std::string(name) + "\" is missing");
            return std::nullopt;
        }
        try {
            return XMLManager::ParseInteger(a.value(), "attribute \"" + std::string(name) + "\"");
        } catch (const std::exception& e) {
            Problem(file, item, e.what());
            return std::nullopt;
        }
    }

    // Walks the table once to check the levels and collect their ids, then looks for gaps in the
    // ids. An item whose id cannot be read is reported by its place in the table and adds nothing
    // to the set, so its number can show up as missing too.
    void CheckLevels() {
        pugi::xml_document doc;
        std::string file;
        if (!Load(LevelSchema::TABLE, doc, file)) return;
        const auto items = XmlText::FindElements(doc, XMLManager::ITEM);
        if (items.empty()) Problem(file, "table", "holds no levels");
        // Ordered, so the gap search below sees the ids ascending whatever their order in the
        // file.
        std::set<int32_t> ids;
        int position = 0;
        for (pugi::xml_node item : items) {
            ++position;
            const auto id = Attribute(file, "item " + std::to_string(position), item, LevelSchema::ID);
            if (!id) continue;
            const std::string where = "level " + std::to_string(*id);
            // Each further entry with a known id gives one problem, and its fields are not
            // checked.
            if (!ids.insert(*id).second) {
                Problem(file, where, "the id is used twice (only the first entry is ever read)");
                continue;
            }
            CheckLevel(file, where, item);
        }
        // With ids 1, 2 and 4, expected is 3 when id 4 comes up, and level 3 is reported as
        // missing. The search stops at the first gap, because a gap shifts the ids that follow as
        // well.
        int32_t expected = 1;
        for (int32_t id : ids) {
            if (id != expected) {
                Problem(file, "level " + std::to_string(expected),
                        "missing (level ids run from 1 without gaps; the next id is " + std::to_string(id) + ")");
                break;
            }
            ++expected;
        }
    }

    void CheckLevel(const std::string& file, const std::string& where, pugi::xml_node item) {
        // The schema gets the picture lookup as a function: object id "12" is tested as
        // "Images/objects/12.png" in the asset roots.
        const auto hasPicture = [this](const std::string& id) { return resources.Exists("Images/objects/" + id + ".png"); };
        for (const std::string& problem : LevelSchema::Check(item, hasPicture)) Problem(file, where, problem);
    }

    // Returns the number of achievement rows (for the language keys); nullopt when the table
    // cannot be read (its problem is reported, and the language keys are not held against it).
    std::optional<std::size_t> CheckAchievements() {
        pugi::xml_document doc;
        std::string file;
        if (!Load(AchievementSchema::TABLE, doc, file)) return std::nullopt;
        const auto items = XmlText::FindElements(doc, XMLManager::ITEM);
        for (const auto& [where, what] : AchievementSchema::Check(items)) Problem(file, where, what);
        // Rows with problems are counted too, so a faulty row still has its language keys
        // required.
        return items.size();
    }

    // Checks the first item whose id is 1 and that one alone; the table's other items are not
    // validated.
    void CheckProbeTable() {
        pugi::xml_document doc;
        std::string file;
        if (!Load(XMLReadLevelData::TABLE, doc, file)) return;
        pugi::xml_node first;
        for (pugi::xml_node item : XmlText::FindElements(doc, XMLManager::ITEM)) {
            const pugi::xml_attribute id = item.attribute(XMLManager::ID);
            // An id that is not an integer cannot be the one sought, so the exception is swallowed
            // and the search goes on.
            try {
                if (id && XMLManager::ParseInteger(id.value(), XMLManager::ID) == 1) {
                    first = item;
                    break;
                }
            } catch (const std::exception&) {
            }
        }
        if (!first) {
            Problem(file, "item 1", "missing");
            return;
        }
        // The two lists are tested only for being there; the game mode must also parse as an
        // integer, which Integer reports on.
        for (const char* list : {XMLReadLevelData::CORRECT_IDS, XMLReadLevelData::WRONG_IDS})
            if (!XmlText::ChildText(first, list)) Problem(file, "item 1", "\"" + std::string(list) + "\" is missing");
        Integer(file, "item 1", first, XMLReadLevelData::GAME_MODE);
    }

    // The language files: the rules of LanguageSchema, with the keys the game forms
    // (LanguageKeys) for the achievement table's rows.
    void CheckLanguages(const std::vector<std::string>& languages, std::optional<std::size_t> rows) {
        // Without a row count the required keys are those for zero rows. KeyProblem gets the
        // optional itself, so it can tell an unreadable table from an empty one.
        LanguageSchema::Check check(LanguageKeys::Required(rows.value_or(0)),
                                    [rows](const std::string& key) { return LanguageKeys::KeyProblem(key, rows); });
        // One Check object takes the languages in turn. Finish has to follow the last Add, so that
        // its findings can cover every language that loaded.
        for (const std::string& lang : languages) {
            pugi::xml_document doc;
            std::string file;
            if (!Load(LanguageSchema::File(lang), doc, file)) continue;
            for (const auto& [at, key, what] : check.Add(lang, file, doc.document_element())) Problem(at, key, what);
        }
        for (const auto& [at, key, what] : check.Finish()) Problem(at, key, what);
    }

    // "Level": the experience thresholds, each a finite number above the one before.
    void CheckExperienceTable() {
        pugi::xml_document doc;
        std::string file;
        if (!Load(BasicXpSystem::LEVEL_RESOURCE, doc, file)) return;
        std::vector<float> levels;
        // A file that is well-formed XML can still fail to read as a list of floats; the check
        // then ends, as there are no values to compare.
        try {
            levels = XmlSerializer<std::vector<float>>::Read(doc.document_element(), file);
        } catch (const std::exception& e) {
            Problem(file, "file", e.what());
            return;
        }
        using XpTableSchema = com::tarnwick::plinth::manager::XpTableSchema;
        for (const XpTableSchema::Problem& problem : XpTableSchema::Check(levels)) {
            // The schema counts entries from 0, the report from 1. An empty table has no entry to
            // name, so that case says "table" instead.
            const std::string where = "entry " + std::to_string(problem.index + 1);
            switch (problem.fault) {
                case XpTableSchema::Fault::Empty: Problem(file, "table", "holds no thresholds"); break;
                case XpTableSchema::Fault::NotFinite: Problem(file, where, "is not a finite number"); break;
                case XpTableSchema::Fault::Below:
                case XpTableSchema::Fault::NotAbove: Problem(file, where, "does not rise above the entry before it"); break;
            }
        }
    }

    // The kit settings asset: the presence and rules of TarnUtilsSettingsSchema.
    void CheckSettings() {
        std::string file;
        // The schema takes the asset's raw text and not an XML document, hence Text and not Load.
        const auto text = Text(TarnUtilsSettings::RESOURCE_PATH, file);
        if (!text) return;
        for (const auto& [field, what] : TarnUtilsSettingsSchema::Check(*text, TarnUtilsSettings::RESOURCE_PATH))
            Problem(file, field, what);
    }

    // The sound list: the presence and rules of SoundListSchema, and the game's tracks.
    void CheckSoundList() {
        std::string file;
        const auto text = Text(SoundList::RESOURCE_PATH, file);
        if (!text) return;
        // Filled by the schema check along the way, which saves reading the list a second time for
        // the track count.
        std::optional<SoundList::Paths> paths;
        // A problem can bring its own file name; one without goes under the list's name.
        for (const auto& [at, item, what] : SoundListSchema::Check(*text, SoundList::RESOURCE_PATH, resources, &paths))
            Problem(at.value_or(file), item, what);
        if (!paths) return;
        using manager::SoundManager;
        // The track constants are positions counted from 0, so the list needs one entry more than
        // the highest. A highest position of 3 calls for 4 entries, and the message then speaks of
        // tracks 1 to 3.
        const std::size_t tracks = std::max({SoundManager::TIMED_TRACK, SoundManager::LEVEL_TRACK, SoundManager::CLASSIC_TRACK}) + 1;
        if (paths->musics.size() < tracks)
            Problem(file, SoundListSchema::MUSICS,
                    "has " + std::to_string(paths->musics.size()) + " tracks; the game modes play tracks 1 to " +
                        std::to_string(tracks - 1) + " (the others go silent)");
    }

    // The text of a resource; nullopt (and a problem) when it is missing. file becomes its name.
    std::optional<std::string> Text(const std::string& resource, std::string& file) {
        file = resource;
        const auto path = resources.Resolve(resource);
        if (!path) {
            Problem(resource, "file", "missing");
            return std::nullopt;
        }
        file = std::filesystem::path(*path).filename().string();
        return resources.TryLoadText(resource);
    }

private:
    engine::Resources resources;
};

}  // namespace

std::vector<std::string> DataChecker::Check(const std::vector<std::string>& assetRoots,
                                            const std::vector<std::string>& languages) {
    Checker checker(assetRoots);
    checker.CheckLevels();
    // Must come before CheckLanguages, which needs the row count, or the nullopt that says the
    // table could not be read.
    const std::optional<std::size_t> rows = checker.CheckAchievements();
    checker.CheckProbeTable();
    checker.CheckLanguages(languages, rows);
    checker.CheckExperienceTable();
    checker.CheckSettings();
    checker.CheckSoundList();
    return checker.problems;
}

}  // namespace com::tarnwick::varrow::config

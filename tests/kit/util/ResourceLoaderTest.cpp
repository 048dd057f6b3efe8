/*
 * Checks how lists are written to XML files and read back, either from packaged resources or from
 * files on disk. Each test works in a temporary folder of its own that serves as the working
 * folder, with the engine's persistent data folder inside it. Loading and saving treat folders
 * differently: a load path is joined to the persistent folder, while a save folder is used as it
 * stands. They also fail differently: loading throws to its caller, while saving catches the error
 * and writes it to the log. The captured log is therefore part of what nearly every test examines.
 */
#include "kit/util/ResourceLoader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "kit/util/XmlError.h"

namespace {

namespace fs = std::filesystem;
using com::tarnwick::plinth::util::ResourceLoader;
using com::tarnwick::plinth::util::XmlError;
using engine::Log;
using engine::LogLevel;
using Floats = std::vector<float>;

const std::string DATA = std::string(VARROW_TEST_DATA_DIR) + "/kit/objects";

// Binary mode keeps the line ends exactly as written. A file that cannot be opened reads as an
// empty string, so a search for text in it fails.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the test inside a folder of its own, which is also the engine's persistent data folder.
class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name together keep tests apart when several processes run at
        // the same time.
        dir = fs::temp_directory_path() / ("varrow-objects-" + std::to_string(::getpid()) + "-" + name);
        // Clears what an interrupted earlier run with the same process id may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir / "persistent");
        previousWorkingDir = fs::current_path();
        // Relative save folders resolve against the working folder, so without this step the
        // saving tests would write wherever the program was started.
        fs::current_path(dir);
        engine::EngineConfig config;
        config.assetRoots = {DATA};
        config.persistentDataPath = (dir / "persistent").string();
        engine = std::make_unique<engine::Engine>(config);
        // The capture still collects entries while the log is quiet, which the tests rely on.
        Log::SetQuiet(true);
    }
    void TearDown() override {
        Log::SetQuiet(false);
        engine.reset();
        // Must come before the folder is removed. Otherwise the process would be left in a folder
        // that no longer exists, and asking for the current path in the next test would fail.
        fs::current_path(previousWorkingDir);
        fs::remove_all(dir);
    }
    std::string Persistent() const { return (dir / "persistent").string(); }

    fs::path dir;
    fs::path previousWorkingDir;
    std::unique_ptr<engine::Engine> engine;
    // Capturing begins with the fixture, before SetUp creates the engine, so tests that expect an
    // empty log also require that starting the engine writes nothing.
    Log::Capture log;
};

TEST_F(ResourceLoaderTest, PathJoining) {
    struct Case {
        const char* first;
        const char* second;
        const char* joined;
    };
    // An empty part adds no separator, a separator already there is not doubled, and an absolute
    // second part discards the first, as "/abs/saves" shows.
    for (const Case c : {Case{"", "Level", "Level"}, Case{"Data", "Level", "Data/Level"},
                         Case{"Data/", "Level", "Data/Level"}, Case{"Data", "", "Data"}, Case{"", "", ""},
                         Case{"/var/app", "saves", "/var/app/saves"}, Case{"/var/app", "/abs/saves", "/abs/saves"},
                         Case{"a/b", "c/d.xml", "a/b/c/d.xml"}}) {
        EXPECT_EQ(ResourceLoader::JoinPath(c.first, c.second), c.joined) << c.first << " + " << c.second;
    }
}

TEST_F(ResourceLoaderTest, ReadsAListOfFloatsFromAPackagedResourceWhateverTheExtension) {
    // The extension plays no part in finding a packaged resource, so all three spellings must give
    // the same list. The last argument of LoadResource chooses the source: true for a resource,
    // false for a file.
    for (const char* extension : {".xml", "", ".json"}) {
        const auto levels = ResourceLoader::LoadResource<Floats>("", "Level", extension, true);
        ASSERT_TRUE(levels) << extension;
        EXPECT_EQ(*levels, (Floats{0.0f, 150.0f, 2.5f}));
    }
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourceLoaderTest, AnEmptyNameReadsNothing) {
    // An empty name gives no value and no error, unlike a name that is not found, which throws.
    EXPECT_FALSE(ResourceLoader::LoadResource<Floats>("", "", ".xml", true));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourceLoaderTest, TheFileFormJoinsThePersistentFolderThePathAndTheFileName) {
    fs::create_directories(fs::path(Persistent()) / "saves");
    // The load below finds this file by joining the persistent folder, "saves", and "progress"
    // with its extension.
    fs::copy_file(fs::path(DATA) / "Level.xml", fs::path(Persistent()) / "saves" / "progress.xml");
    const auto read = ResourceLoader::LoadResource<Floats>("saves", "progress", ".xml", false);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (Floats{0.0f, 150.0f, 2.5f}));

    // An absolute path replaces the persistent folder.
    const auto absolute =
        ResourceLoader::LoadResource<Floats>((fs::path(Persistent()) / "saves").string(), "progress", ".xml", false);
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute->size(), 3u);
}

TEST_F(ResourceLoaderTest, ReadingErrorsReachTheCallerNamingThePath) {
    try {
        ResourceLoader::LoadResource<Floats>("", "Absent", ".xml", true);
        // Reached only if nothing was thrown; FAIL then leaves the test at once.
        FAIL() << "no error";
    } catch (const engine::ResourceError& e) {
        EXPECT_STREQ(e.what(), "resource not found: 'Absent'");
    }
    try {
        ResourceLoader::LoadResource<Floats>("saves", "absent", ".xml", false);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        // The comparison with a portable condition holds whatever native number the system uses
        // for a missing file.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(e.what()).find(Persistent() + "/saves/absent.xml"), std::string::npos) << e.what();
    }
    struct Case {
        const char* name;
        const char* message;
    };
    // One row for each way the content can be wrong: not XML at all, another list type, a value
    // that does not parse, and a wrong element name. A comma is not accepted as a decimal mark, so
    // '1,5' is an error and is not read as 1 or 15.
    for (const Case c : {Case{"NotXml", "'NotXml' is not well-formed XML: text outside the root element (line 1, column 1)"},
                         Case{"WrongRoot", "'WrongRoot' holds <ArrayOfInt>, not <ArrayOfFloat>"},
                         Case{"BadEntry", "'BadEntry': entry 1 '1,5' is not a float"},
                         Case{"Misspelt", "'Misspelt': unexpected element <flaot> in <ArrayOfFloat>, entry 1"}}) {
        try {
            ResourceLoader::LoadResource<Floats>("", c.name, ".xml", true);
            // Records the failure but lets the loop go on, so the remaining rows are still tried.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Loading reports its errors by exception alone; a log line as well would report the same
    // fault twice.
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourceLoaderTest, SaveAndReadBack) {
    const Floats levels{0.0f, 150.0f, 2.5f};
    // Save folder: the persistent folder plus the sub-folder; load path: the sub-folder alone.
    ResourceLoader::SaveResource(&levels, Persistent() + "/saves", "progress", ".xml");
    const std::string target = Persistent() + "/saves/progress.xml";
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].text, "File Saved: " + target);

    const std::string text = ReadAll(target);
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ArrayOfFloat xmlns:xsi="), std::string::npos) << text;
    // Pins the exact layout: one element per line, indented by two spaces, and whole numbers
    // without a decimal part.
    EXPECT_NE(text.find("<float>0</float>\n  <float>150</float>\n  <float>2.5</float>"), std::string::npos) << text;

    const auto read = ResourceLoader::LoadResource<Floats>("saves", "progress", ".xml", false);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, levels);
}

TEST_F(ResourceLoaderTest, EveryFloatReadsBackBitForBit) {
    // Picks values that careless formatting would lose: negative zero, a fraction with no exact
    // binary form, the smallest and largest positive floats, and both infinities. NaN must stay
    // last, because the loop below leaves out the final entry.
    const Floats values{-0.0f,
                        0.1f,
                        1e-45f,
                        3.4028235e38f,
                        -123456.789f,
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()};
    ResourceLoader::SaveResource(&values, Persistent(), "floats", ".xml");
    const auto read = ResourceLoader::LoadResource<Floats>("", "floats", ".xml", false);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), values.size());
    // Stops one short of the end since NaN never equals itself, not even after a perfect round
    // trip.
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        EXPECT_EQ((*read)[i], values[i]) << i;
        // Negative zero equals positive zero, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit((*read)[i]), std::signbit(values[i])) << i;
    }
    EXPECT_TRUE(std::isnan(read->back()));
}

TEST_F(ResourceLoaderTest, OtherListsUseTheirOwnElementNames) {
    // Includes characters that XML must escape and an empty string, which has to come back as an
    // entry and not vanish from the list.
    const std::vector<std::string> names{"en", "tr", "a < b & c", ""};
    // The last number is the largest 32-bit signed integer.
    const std::vector<int32_t> numbers{1, -2, 2147483647};
    const std::vector<bool> flags{true, false};
    ResourceLoader::SaveResource(&names, Persistent(), "names", ".xml");
    ResourceLoader::SaveResource(&numbers, Persistent(), "numbers", ".xml");
    ResourceLoader::SaveResource(&flags, Persistent(), "flags", ".xml");
    EXPECT_NE(ReadAll(Persistent() + "/names.xml").find("<ArrayOfString"), std::string::npos);
    EXPECT_NE(ReadAll(Persistent() + "/numbers.xml").find("<int>-2</int>"), std::string::npos);
    EXPECT_NE(ReadAll(Persistent() + "/flags.xml").find("<boolean>true</boolean>"), std::string::npos);
    EXPECT_EQ(ResourceLoader::LoadResource<std::vector<std::string>>("", "names", ".xml", false), names);
    EXPECT_EQ(ResourceLoader::LoadResource<std::vector<int32_t>>("", "numbers", ".xml", false), numbers);
    EXPECT_EQ(ResourceLoader::LoadResource<std::vector<bool>>("", "flags", ".xml", false), flags);
}

TEST_F(ResourceLoaderTest, SaveTargets) {
    const Floats one{1.0f};
    struct Case {
        std::string folder;
        std::string file;  // expected, relative to the working folder
    };
    // The folder is used as given, relative to the working folder; the persistent folder is not
    // put in front of it.
    for (const Case& c : {Case{"saves", "saves/progress.xml"}, Case{"saves/", "saves/progress.xml"},
                          Case{"deep/er/saves", "deep/er/saves/progress.xml"}, Case{"", "progress.xml"}}) {
        SCOPED_TRACE(c.folder);
        // The first two cases write the same file, so the previous one must go first or its
        // leftover would satisfy the check for the next.
        fs::remove_all(dir / "saves");
        fs::remove(dir / "progress.xml");
        log.Clear();
        ResourceLoader::SaveResource(&one, c.folder, "progress", ".xml");
        ASSERT_EQ(log.Entries().size(), 1u);
        // The logged path is the one given, not made absolute, and "saves/" does not lead to a
        // doubled separator.
        EXPECT_EQ(log.Entries()[0].text, "File Saved: " + c.file);
        EXPECT_TRUE(fs::is_regular_file(dir / c.file));
        EXPECT_FALSE(fs::exists(dir / "persistent" / c.file));
    }
}

TEST_F(ResourceLoaderTest, SavingNoneWritesAndLogsNothing) {
    // The list type is spelled out because a bare nullptr gives the compiler nothing to deduce it
    // from.
    ResourceLoader::SaveResource<Floats>(nullptr, "saves", "progress", ".xml");
    // Even the folder must not appear, so the null check has to come before any folder is created.
    EXPECT_FALSE(fs::exists(dir / "saves"));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ResourceLoaderTest, AFolderThatCannotBeMadeIsLoggedAndNothingIsWritten) {
    // The temporary stream closes at the end of the statement, leaving a regular file on the path,
    // so no folder can be created beneath it.
    std::ofstream(dir / "blocker") << "a file where the folder should be";
    const Floats one{1.0f};
    ResourceLoader::SaveResource(&one, "blocker/saves", "progress", ".xml");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
    const std::string& line = log.Entries()[0].text;
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // line begins with the text.
    EXPECT_EQ(line.rfind("Exception : std.system_error: cannot create the folder 'blocker/saves/'", 0), 0u) << line;
    // The second line of the entry names the method and the target file in the style of a stack
    // trace.
    EXPECT_NE(line.find("\n   at com.tarnwick.plinth.util.ResourceLoader.SerializeObject(blocker/saves/progress.xml)"),
              std::string::npos)
        << line;
}

TEST_F(ResourceLoaderTest, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    const Floats before{1.0f, 2.0f};
    ResourceLoader::SaveResource(&before, "saves", "progress", ".xml");
    const std::string old = ReadAll(dir / "saves" / "progress.xml");

    // A folder in the target's place: the rename cannot replace it.
    const Floats after{3.0f};
    // Creating the inner folder makes taken.xml a directory with something in it, which a file
    // cannot be renamed over. The save therefore gets as far as its last step before it fails.
    fs::create_directories(dir / "saves" / "taken.xml" / "inside");
    log.Clear();
    ResourceLoader::SaveResource(&after, "saves", "taken", ".xml");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].text.rfind("Exception : std.system_error: cannot replace the file 'saves/taken.xml'", 0),
              0u)
        << log.Entries()[0].text;

    EXPECT_EQ(ReadAll(dir / "saves" / "progress.xml"), old);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir / "saves")) left.push_back(entry.path().filename().string());
    // A directory listing comes in no fixed order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    // Listing the whole folder catches a leftover temporary file whatever its name is.
    EXPECT_EQ(left, (std::vector<std::string>{"progress.xml", "taken.xml"}));
}

TEST_F(ResourceLoaderTest, ASaveReplacesTheWholeFile) {
    const Floats longer{1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    // Shorter than the list saved before it, so if the old file were overwritten in place without
    // being cut, its tail would remain after the new content and spoil the read.
    const Floats shorter{9.0f};
    ResourceLoader::SaveResource(&longer, Persistent(), "progress", ".xml");
    ResourceLoader::SaveResource(&shorter, Persistent(), "progress", ".xml");
    EXPECT_EQ(ResourceLoader::LoadResource<Floats>("", "progress", ".xml", false), shorter);
}

}  // namespace

// Damaged store files that once slipped through the open check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A store whose key index is out of order (one byte of a key changed on disk) is refused at open
// like any other damaged store: a lookup would otherwise miss a key that a full listing shows,
// and the next write of that key would add it a second time.
TEST(PrefsDamagedFileTest, AStoreWithAKeyOutOfOrderIsMovedAside) {
    const fs::path dir = fs::temp_directory_path() / ("varrow-prefs-order-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    {
        engine::Prefs prefs(file);
        prefs.SetString("Stars_1", "3");
        prefs.SetString("Status_1", "true");
        prefs.SetInt("version", 1);
    }
    // "Stars_1" becomes "Stbrs_1": it now sorts after "Status_1" but still sits before it.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = bytes.find("Stars_1");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 2] = 'b';
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    engine::Log::Capture log;
    engine::Prefs prefs(file);
    EXPECT_TRUE(prefs.MovedAside());
    EXPECT_FALSE(prefs.InMemory());
    EXPECT_TRUE(log.Contains("integrity check", engine::LogLevel::Error));
    EXPECT_TRUE(prefs.All().empty());
    EXPECT_TRUE(fs::exists(prefs.MovedAsidePath()));  // kept, never deleted
    fs::remove_all(dir);
}

// Damaged files (found by fuzzing) on which SQLite runs out of memory, one in the integrity
// check, one reading the schema: with memory plainly to spare the file is at fault, so it is
// moved aside like any damaged store instead of leaving the game on a store that saves nothing,
// on every start.
TEST(PrefsDamagedFileTest, AFileOnWhichSQLiteRunsOutOfMemoryIsMovedAside) {
    for (const char* name : {"store-check-out-of-memory.sqlite", "store-schema-out-of-memory.sqlite"}) {
        SCOPED_TRACE(name);
        const fs::path dir = fs::temp_directory_path() / ("varrow-prefs-nomem-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string file = (dir / "prefs.db").string();
        fs::copy_file(fs::path(VARROW_TEST_DATA_DIR "/engine") / name, file);

        engine::Log::Capture log;
        {
            engine::Prefs prefs(file);
            EXPECT_TRUE(prefs.MovedAside());
            EXPECT_FALSE(prefs.InMemory());
            prefs.SetString("Stars_1", "2");
        }
        EXPECT_TRUE(log.Contains("out of memory on the file's content", engine::LogLevel::Error));
        engine::Prefs again(file);
        EXPECT_EQ(again.GetString("Stars_1"), "2");  // the fresh store keeps what is written
        fs::remove_all(dir);
    }
}

// One byte of the header (the file format's write version) raised above 2: SQLite then opens the
// file read-only although the file itself is writable, so every save would fail on every start.
TEST(PrefsDamagedFileTest, AHeaderThatMakesTheStoreReadOnlyIsMovedAside) {
    const fs::path dir = fs::temp_directory_path() / ("varrow-prefs-readonly-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "prefs.db").string();
    { engine::Prefs(file).SetString("Stars_1", "3"); }
    {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(18);
        f.put('\x42');
    }

    engine::Log::Capture log;
    engine::Prefs prefs(file);
    EXPECT_TRUE(prefs.MovedAside());
    EXPECT_FALSE(prefs.InMemory());
    EXPECT_TRUE(log.Contains("unknown file format version", engine::LogLevel::Error));
    prefs.SetString("Stars_1", "1");
    EXPECT_EQ(prefs.GetString("Stars_1"), "1");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);  // the move only; the write works
    fs::remove_all(dir);
}

}  // namespace

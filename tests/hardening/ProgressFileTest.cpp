// `varrow --export` and `--import` as a player runs them: a store with real games in it carried
// to a fresh one and compared key by key, and a cut or altered file refused with one line, exit
// 1, and the store's file byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/hardening/Hardening.h"

namespace hardening {
namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is flushed and closed on return, so a program started afterwards reads the whole
// content.
void Write(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// --print-prefs's lines without the keys that stay on their device.
std::vector<std::string> Progress(const std::string& store) {
    const Finished printed = RunVarrow({"--prefs", store, "--print-prefs"});
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_EQ(printed.end.exitCode, 0) << printed.err;
    std::vector<std::string> out;
    // The tab belongs to the match, so a longer key that merely begins with "version" still takes
    // part in the comparison. The lines keep their printed order.
    for (const std::string& line : Lines(printed.out))
        if (line.rfind("version\t", 0) != 0 && line.rfind("savedResults\t", 0) != 0) out.push_back(line);
    return out;
}

// Each test gets its own fixture object and so its own scratch folder: no store or file carries
// over between tests.
class ProgressFileTest : public ::testing::Test {
protected:
    void SetUp() override { UseHeadlessEnvironment(); }
    ScratchDir dir;
};

TEST_F(ProgressFileTest, ExportThenImportCarriesTheProgressKeyByKey) {
    const std::string played = dir / "played.sqlite";
    // Both levels and the classic game below go into the same store, so the export has to carry
    // results of more than one kind.
    for (const char* level : {"1", "2"}) {
        const Finished game = RunVarrow({"--headless", "--autoplay", "--level", level, "--seed", "7", "--prefs", played});
        ASSERT_EQ(game.end.exitCode, 0) << game.err;
    }
    const Finished classic = RunVarrow({"--headless", "--autoplay", "--mode", "classic", "--seed", "7", "--prefs", played});
    ASSERT_EQ(classic.end.exitCode, 0) << classic.err;
    const std::string before = Bytes(played);

    const std::string file = dir / "progress.txt";
    const Finished exported = RunVarrow({"--prefs", played, "--export", file});
    ASSERT_EQ(exported.end.exitCode, 0) << exported.err;
    EXPECT_NE(exported.out.find("exported level 2, "), std::string::npos) << exported.out;
    EXPECT_EQ(Bytes(played), before) << "the export opens the store read only";

    // Nothing has created this store yet, so whatever Progress finds in it came through the
    // import.
    const std::string fresh = dir / "fresh.sqlite";
    const Finished imported = RunVarrow({"--prefs", fresh, "--import", file});
    ASSERT_EQ(imported.end.exitCode, 0) << imported.err;
    const std::vector<std::string> out = Lines(imported.out);
    // Fatal, because the next two checks index out[0] and out[1].
    ASSERT_EQ(out.size(), 2u) << imported.out;
    EXPECT_NE(out[0].find("holds level 2, "), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("imported into"), std::string::npos) << out[1];
    EXPECT_EQ(Progress(fresh), Progress(played));

    // Imported once more: the store already holds all of it.
    const Finished again = RunVarrow({"--prefs", fresh, "--import", file});
    EXPECT_EQ(again.end.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("nothing changed"), std::string::npos) << again.out;
}

TEST_F(ProgressFileTest, CutAndAlteredFilesAreRefusedAndTheStoreStays) {
    const std::string store = dir / "store.sqlite";
    const Finished game = RunVarrow({"--headless", "--autoplay", "--level", "1", "--seed", "3", "--prefs", store});
    ASSERT_EQ(game.end.exitCode, 0) << game.err;
    const std::string file = dir / "progress.txt";
    ASSERT_EQ(RunVarrow({"--prefs", store, "--export", file}).end.exitCode, 0);
    const std::string good = Bytes(file);
    std::string altered = good;
    // Exactly one byte changes and the length stays the same, so this case can't pass as a cut
    // file. A middle byte that is already 'x' becomes 'y'; without that choice the "altered" file
    // could equal the good one.
    altered[good.size() / 2] = altered[good.size() / 2] == 'x' ? 'y' : 'x';

    // The cut keeps the first third: 300 bytes would leave 100. In the last case the space after
    // \x04 ends the hex escape, which would otherwise take in any hex digit that followed.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut", good.substr(0, good.size() / 3), "is cut short"},
        {"altered", altered, "was altered"},
        {"not ours", "PK\x03\x04 a zip file", "is not a Varrow progress file"},
    };
    // Taken once, after the game and the export, and compared after every refusal, so a change
    // made by one case can't become the next one's baseline.
    const std::string before = Bytes(store);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name becomes the file's name, so "not ours" also puts a space in the path
        // that the message must quote whole.
        const std::string bad = dir / (std::string(c.name) + ".txt");
        Write(bad, c.bytes);
        const Finished refused = RunVarrow({"--prefs", store, "--import", bad});
        EXPECT_EQ(refused.end.exitCode, 1);
        const std::vector<std::string> lines = Lines(refused.err);
        // Fatal, as lines[0] is read next; a failure here leaves the test and skips the remaining
        // cases.
        ASSERT_EQ(lines.size(), 1u) << refused.err;
        EXPECT_NE(lines[0].find("'" + bad + "' " + c.reason), std::string::npos) << lines[0];
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(Bytes(store), before) << "byte for byte";
    }
    const Finished missing = RunVarrow({"--prefs", store, "--import", dir / "absent.txt"});
    EXPECT_EQ(missing.end.exitCode, 1);
    EXPECT_NE(missing.err.find("absent.txt' cannot be read"), std::string::npos) << missing.err;
    // The reverse direction: here the store is what doesn't exist, and opening it for an export
    // must fail without leaving an empty one behind.
    const Finished noStore = RunVarrow({"--prefs", dir / "none.sqlite", "--export", dir / "x.txt"});
    EXPECT_EQ(noStore.end.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.sqlite")) << "an export creates no store";
    // Covers the import of the absent file too, which ran after the loop's last comparison.
    EXPECT_EQ(Bytes(store), before);
}

}  // namespace
}  // namespace hardening

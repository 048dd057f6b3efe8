/*
 * Loads sound lists from XML and checks the clips that come out, their order and the log lines
 * written on the way. One test reads the game's own assets; the others write files into the
 * fixture's temporary folder and then load from an engine rooted there. Nearly all go through
 * LoadNow, which turns the asynchronous load into a plain call returning the list, or null when
 * the list cannot be read. Log lines are counted as well as matched, so a repeated message fails a
 * test too.
 */
#include "kit/sound/SoundList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "tests/kit/sound/SoundFixture.h"

namespace {

using com::tarnwick::plinth::sound::SoundList;
using engine::LogLevel;

// Keeps order and repeats, so comparing the result checks positions as well as names. Each clip is
// dereferenced unchecked, which relies on bad clips being entries of their own and not null.
std::vector<std::string> Names(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    std::vector<std::string> out;
    for (const auto& c : clips) out.push_back(c->name);
    return out;
}

std::shared_ptr<SoundList> LoadNow(const engine::Resources& resources) {
    SoundList::Load load = SoundList::LoadAsync(resources);
    // Blocks until the load has finished. Only then may the result be taken with await_resume,
    // called directly because this is an ordinary function and not a coroutine.
    load.Wait();
    EXPECT_TRUE(load.IsDone());
    return load.await_resume();
}

TEST(ShippedSoundListTest, ListsEveryEffectTheGamePlaysAndTheTracksInModeOrder) {
    // Created before the engine so that messages from its construction are caught too.
    engine::Log::Capture log;
    engine::EngineConfig cfg;
    cfg.assetRoots = {VARROW_ASSETS_DIR, VARROW_GENERATED_ASSETS_DIR};
    engine::Engine e(cfg);
    const auto list = LoadNow(e.resources());
    ASSERT_NE(list, nullptr);
    // The whole list is compared, so adding, removing or moving an effect in the shipped list
    // means changing this one as well.
    EXPECT_EQ(Names(list->sfx), (std::vector<std::string>{"Button_18_Pack2", "Button_1_Pack2", "Button_12_Pack2",
                                                         "Button_9_Pack2", "Button_5_Pack2", "Button_7_Pack2",
                                                         "Button_20_Pack2", "Button_22_Pack2", "Locked"}));
    // 0 outside a game, 1 timed, 2 level, 3 classic.
    EXPECT_EQ(Names(list->musics),
              (std::vector<std::string>{"Music_Menu", "Music_Timed", "Music_Level", "Music_Classic"}));
    for (const auto& c : list->sfx) EXPECT_GT(c->length, 0.0f) << c->name;
    for (const auto& c : list->musics) EXPECT_GT(c->length, 5.0f) << c->name;
    // A clip that cannot be read is replaced by silence with an error line, so an empty log shows
    // that none of the shipped clips was replaced.
    EXPECT_TRUE(log.Entries().empty());
}

class SoundListTest : public varrow_test::SoundTest {};

TEST_F(SoundListTest, ReadsEffectsAndTracksInOrder) {
    const auto list = LoadNow(Eng().resources());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list->sfx), (std::vector<std::string>{"Click", "Chime"}));
    EXPECT_EQ(Names(list->musics), (std::vector<std::string>{"Track0", "Track1", "Track2", "Track3"}));
    // The fixture gives track i a length of 2 + 0.5 * i seconds, so index 1 is exactly 2.5 and
    // needs no tolerance.
    EXPECT_EQ(list->musics[1]->length, 2.5f);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(SoundListTest, ABadClipPlaysAsSilenceWithOneLineNamingIt) {
    WriteText("sound/NotAWav.wav", "plain text");
    // The two bad clips stand between good ones, so dropping either would show in the order of the
    // names.
    WriteList({"sound/Click", "sound/Missing", "sound/NotAWav", "sound/Chime"}, {"sound/Track0"});
    const auto list = LoadNow(Eng().resources());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list->sfx), (std::vector<std::string>{"Click", "Missing", "NotAWav", "Chime"}));
    EXPECT_EQ(list->sfx[1]->file, "");
    EXPECT_EQ(list->sfx[2]->file, "");
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Resource 'sound/SoundList': clip 'sound/Missing': missing; it plays as silence", LogLevel::Error));
    EXPECT_TRUE(log.Contains("clip 'sound/NotAWav' (" + (root / "sound/NotAWav.wav").string() +
                                 "): not a WAV or OGG Vorbis file; it plays as silence",
                             LogLevel::Error));
}

TEST_F(SoundListTest, TracksStreamAndABadTrackKeepsItsPlaceAsSilence) {
    // The game picks tracks by position: a bad one must not shift the others.
    WriteText("sound/Track1.wav", "");
    // Track1 exists but is empty and Track2 does not exist, which covers both ways a track can
    // fail, side by side.
    std::filesystem::remove(root / "sound/Track2.wav");
    const auto list = LoadNow(Eng().resources());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list->musics), (std::vector<std::string>{"Track0", "Track1", "Track2", "Track3"}));
    for (const auto& c : list->musics) EXPECT_TRUE(c->stream) << c->name;
    for (const auto& c : list->sfx) EXPECT_FALSE(c->stream) << c->name;
    // Track3 keeps index 3 and its own 3.5 s, which shows that the two bad tracks before it did
    // not shift it.
    EXPECT_EQ(list->musics[3]->length, 3.5f);
    for (int silent : {1, 2}) {
        EXPECT_EQ(list->musics[static_cast<size_t>(silent)]->file, "");
        EXPECT_GT(list->musics[static_cast<size_t>(silent)]->length, 0.0f);  // not restarted every frame
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("clip 'sound/Track1' (" + (root / "sound/Track1.wav").string() + "): empty; it plays as silence",
                             LogLevel::Error));
    EXPECT_TRUE(log.Contains("clip 'sound/Track2': missing; it plays as silence", LogLevel::Error));
}

TEST_F(SoundListTest, UnknownAndEmptyElementsAreIgnoredWithAWarning) {
    WriteText("sound/SoundList.xml",
              "<SoundList><sfx><clip>sound/Click</clip><sound>sound/Chime</sound><clip>  </clip></sfx>"
              "<voices/><musics><clip> sound/Track0 </clip></musics></SoundList>");
    const auto list = LoadNow(Eng().resources());
    ASSERT_NE(list, nullptr);
    // Chime is lost because <sound> is not a known element, and the blank <clip> is skipped. In
    // the tracks below, the spaces around "sound/Track0" are trimmed before the clip is looked up.
    EXPECT_EQ(Names(list->sfx), (std::vector<std::string>{"Click"}));
    EXPECT_EQ(Names(list->musics), (std::vector<std::string>{"Track0"}));
    EXPECT_TRUE(log.Contains("unknown element <sound> in <sfx> ignored", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("an empty <clip> in <sfx> ignored", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("unknown element <voices> ignored", LogLevel::Warning));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SoundListTest, AnUnreadableListLoadsNothingWithOneErrorLine) {
    struct Case {
        const char* text;  // nullptr: no list at all
        const char* says;
    };
    const Case cases[] = {
        {nullptr, "Resource 'sound/SoundList': not found"},
        {"<SoundList><sfx>", "Resource 'sound/SoundList': not well-formed XML at line 1"},
        {"", "Resource 'sound/SoundList': not well-formed XML"},
        {"<Sounds/>", "the root element is <Sounds>, not <SoundList>"},
    };
    // One engine serves all the cases while the file changes underneath it, so each load has to
    // read the file again and a failed load must not affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        log.Clear();
        if (c.text)
            WriteText("sound/SoundList.xml", c.text);
        else
            std::filesystem::remove(root / "sound/SoundList.xml");
        EXPECT_EQ(LoadNow(Eng().resources()), nullptr);
        // Counts entries of every level, so a warning next to the error would fail as well.
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains(c.says, LogLevel::Error));
    }
}

TEST_F(SoundListTest, LoadsAsADataAssetToo) {
    // The typed, direct route through the resource system must yield the same list as the
    // asynchronous one: two effects and four tracks.
    const auto list = Eng().resources().LoadAsset<SoundList>(SoundList::RESOURCE_PATH);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->sfx.size(), 2u);
    EXPECT_EQ(list->musics.size(), 4u);
}

}  // namespace

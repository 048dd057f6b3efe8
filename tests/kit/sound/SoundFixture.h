#pragma once
// A fresh engine per test whose only resources are short WAV clips and a sound list written by
// the test into a temporary folder, so clip lengths (and so the virtual audio clock) are exact:
// 8000 bytes a second, and frames of 0.125 s add up without rounding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "kit/sound/SoundTemplates.h"

namespace varrow_test {

class SoundTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.125f;  // seconds

    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        root = std::filesystem::temp_directory_path() / ("varrow-sound-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sound");
        // Effects of 0.25 s and 0.5 s; four tracks of 2, 2.5, 3 and 3.5 s.
        WriteWav("sound/Click", 0.25f);
        WriteWav("sound/Chime", 0.5f);
        for (int i = 0; i < 4; ++i) WriteWav("sound/Track" + std::to_string(i), 2.0f + 0.5f * static_cast<float>(i));
        WriteList({"sound/Click", "sound/Chime"}, {"sound/Track0", "sound/Track1", "sound/Track2", "sound/Track3"});
    }

    void TearDown() override {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // The engine, made on first use (after the test has written what it needs).
    engine::Engine& Eng() {
        if (!eng) {
            engine::EngineConfig cfg;
            cfg.assetRoots = {root.string()};
            cfg.assetRoots.insert(cfg.assetRoots.end(), extraRoots.begin(), extraRoots.end());
            eng = std::make_unique<engine::Engine>(cfg);
            com::tarnwick::plinth::sound::RegisterSoundTemplates(*eng);
        }
        return *eng;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Eng().Tick(FRAME);
    }

    // An 8-bit mono WAV of 8000 samples a second (so 8000 bytes a second), silent.
    void WriteWav(const std::string& path, float seconds) {
        const auto samples = static_cast<uint32_t>(seconds * 8000.0f);
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream out(root / (path + ".wav"), std::ios::binary);
        auto u32 = [&out](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&out](uint16_t v) {
            out.put(static_cast<char>(v & 0xff));
            out.put(static_cast<char>(v >> 8));
        };
        out.write("RIFF", 4);
        u32(36 + samples);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);     // PCM
        u16(1);     // mono
        u32(8000);  // sample rate
        u32(8000);  // byte rate
        u16(1);     // block align
        u16(8);     // bits per sample
        out.write("data", 4);
        u32(samples);
        for (uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(0x80));
    }

    void WriteList(const std::vector<std::string>& sfx, const std::vector<std::string>& musics) {
        std::string xml = "<SoundList><sfx>";
        for (const auto& c : sfx) xml += "<clip>" + c + "</clip>";
        xml += "</sfx><musics>";
        for (const auto& c : musics) xml += "<clip>" + c + "</clip>";
        xml += "</musics></SoundList>";
        WriteText("sound/SoundList.xml", xml);
    }

    void WriteText(const std::string& file, const std::string& text) {
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }

    engine::Log::Capture log;
    std::vector<std::string> extraRoots;  // searched after the test's own folder
    std::filesystem::path root;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace varrow_test

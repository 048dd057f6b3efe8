#pragma once
// A fresh engine per test with an in-memory store, and tables written by the test itself into a
// temporary folder that is searched before the shipped assets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "game/config/Achivements.h"
#include "game/config/Config.h"
#include "kit/util/XMLManager.h"

namespace varrow_test {

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        tables = std::filesystem::temp_directory_path() / ("varrow-gamedata-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(tables);
        std::filesystem::create_directories(tables);
        Restart();
    }

    // A new run on the same tables: the old engine ends (every cached table and config goes
    // with it) and a new one with an empty store starts.
    void Restart() {
        eng.reset();
        engine::EngineConfig cfg;
        cfg.assetRoots = {tables.string(), VARROW_ASSETS_DIR};
        eng = std::make_unique<engine::Engine>(cfg);
    }

    void TearDown() override {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(tables, ec);
    }

    // Writes a table (resource path, XML text) that shadows a shipped one.
    void WriteTable(const std::string& path, const std::string& xml) {
        std::ofstream(tables / (path + ".xml")) << xml;
    }

    engine::Prefs& prefs() { return eng->prefs(); }

    std::filesystem::path tables;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace varrow_test

#pragma once
// A scratch asset root for the fuzz targets: each input is written there as a packaged resource
// and read back through the engine, as the game reads its tables and language files.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace fuzz {

class FuzzAssets {
public:
    FuzzAssets() {
        char pattern[] = "/tmp/varrow-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (!made) std::abort();
        dir = made;
        engine::Log::SetQuiet(true);
        config.assetRoots = {dir};
        engine = std::make_unique<engine::Engine>(config);
    }
    // Ends the engine (and with it the loaded tables and language) and starts a new one on the
    // same folder: the next input meets a fresh process.
    void Restart() {
        engine.reset();
        engine = std::make_unique<engine::Engine>(config);
    }
    // A target's assets are a function-local static, destroyed at exit after the statics first
    // used during the run, whose resets the engine would run on its end: the engine is left to
    // the exit (still reachable, so no leak report) and only the scratch folder goes.
    ~FuzzAssets() {
        static engine::Engine* leftToTheExit = nullptr;
        leftToTheExit = engine.release();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes bytes as the resource file name (with its extension).
    void Write(const std::string& name, const std::string& bytes) const {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f) std::abort();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }

    engine::Engine& Engine() { return *engine; }

private:
    std::string dir;
    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace fuzz

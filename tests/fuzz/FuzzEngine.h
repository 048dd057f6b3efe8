#pragma once
// The fuzz targets' world: one quiet engine whose first asset root is a scratch folder, where a
// target writes its input as a resource file so it shadows the packaged one (the packaged assets
// follow, so the rest of the game's data stays sound). The preference store is in memory unless
// a target asks for a file (kept across Restart) or swaps in another.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace fuzz {

class FuzzEngine {
public:
    explicit FuzzEngine(bool storeInFile = false) {
        // In memory where the system has it: the store target syncs files on every close.
        std::error_code ec;
        std::string pattern = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm/varrow-fuzz-XXXXXX"
                                                                             : "/tmp/varrow-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        dir = made;
        engine::Log::SetQuiet(true);
        config.assetRoots = {dir, VARROW_ASSETS_DIR};
        if (storeInFile) config.prefsPath = dir + "/store.sqlite";
        engine = std::make_unique<engine::Engine>(config);
    }
    // Ends the engine (and with it every cached table, loaded setting and singleton) and starts
    // a new one on the same folder: the next input meets a fresh process.
    void Restart() {
        engine.reset();
        engine = std::make_unique<engine::Engine>(config);
    }
    // A target's world is a function-local static, destroyed at exit after the statics first
    // used during the run (they were made after it), whose resets the engine would run on its
    // end. The process is ending: the engine is left to it (still reachable, so no leak report)
    // and only the scratch folder goes.
    ~FuzzEngine() {
        static engine::Engine* leftToTheExit = nullptr;
        leftToTheExit = engine.release();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    FuzzEngine(const FuzzEngine&) = delete;
    FuzzEngine& operator=(const FuzzEngine&) = delete;

    // Writes bytes to the scratch folder under name (a resource file name with its extension).
    void Write(const std::string& name, const std::string& bytes) const {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path(), ec);
        FILE* f = std::fopen(Path(name).c_str(), "wb");
        if (!f) std::abort();
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
    // The bytes of the file name in the scratch folder ("" when there is none).
    std::string Read(const std::string& name) const {
        std::string bytes;
        FILE* f = std::fopen(Path(name).c_str(), "rb");
        if (!f) return bytes;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
        std::fclose(f);
        return bytes;
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    engine::Engine& Engine() { return *engine; }

private:
    std::string dir;
    engine::EngineConfig config;
    std::unique_ptr<engine::Engine> engine;
};

// Splits bytes at NUL into at most max parts (the last one keeps any further NULs).
inline std::vector<std::string> SplitAtNul(const uint8_t* data, size_t size, size_t max) {
    std::vector<std::string> parts;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (true) {
        const char* nul = parts.size() + 1 < max ? static_cast<const char*>(std::memchr(p, 0, static_cast<size_t>(end - p)))
                                                 : nullptr;
        parts.emplace_back(p, nul ? nul : end);
        if (!nul) break;
        p = nul + 1;
    }
    return parts;
}

}  // namespace fuzz

// Fuzzes the preference store's file: any bytes as the store and its write-ahead log (a file
// damaged on disk, or torn by a kill), opened as the game opens it. The open accepts the file,
// moves it aside and starts empty, or (a newer version's store) reads it into memory and leaves
// it byte for byte as it was; every later read and write works, a written value reads back, and
// lookups agree with the listing. A saved value is still there when the store is opened again.
//
// Input: 4 bytes (little endian) giving the length of the store file's part, that part, and the
// rest as its "-wal" file (none when empty).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Prefs.h"
#include "tests/fuzz/FuzzEngine.h"

namespace fs = std::filesystem;

namespace {
void RemoveStore(const fuzz::FuzzEngine& world) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(world.Path(""), ec))
        if (entry.path().filename().string().rfind("store.sqlite", 0) == 0) fs::remove(entry.path(), ec);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzEngine world;
    if (size < 4) return 0;
    const size_t rest = size - 4;
    const uint32_t declared = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    const size_t dbBytes = rest == 0 ? 0 : declared % (rest + 1);
    const char* bytes = reinterpret_cast<const char*>(data) + 4;

    RemoveStore(world);
    const std::string path = world.Path("store.sqlite");
    world.Write("store.sqlite", std::string(bytes, dbBytes));
    if (dbBytes < rest) world.Write("store.sqlite-wal", std::string(bytes + dbBytes, rest - dbBytes));

    const std::string original = world.Read("store.sqlite");
    bool newer = false;
    {
        engine::Prefs prefs(path);
        newer = prefs.NewerVersion();
        // The folder is writable: a bad file is moved, never kept in use; only a newer version's
        // store is read without being written.
        if (prefs.InMemory() != newer || (newer && prefs.MovedAside())) std::abort();
        for (const engine::Prefs::Entry& e : prefs.All()) {
            if (!prefs.HasKey(e.key)) std::abort();
            switch (e.type) {
                case engine::Prefs::Entry::Type::Int:
                    if (std::to_string(prefs.GetInt(e.key, 0)) != e.text) std::abort();
                    break;
                case engine::Prefs::Entry::Type::Float:
                    prefs.GetFloat(e.key, 0);
                    break;
                case engine::Prefs::Entry::Type::String:
                    if (prefs.GetString(e.key, "") != e.text) std::abort();
                    break;
            }
        }
        prefs.GetInt("coins", 7);
        prefs.GetFloat("coins", 7);
        prefs.GetString("Stars_1", "x");
        prefs.SetString("fuzz", "written");
        prefs.SetInt("Stars_1", 3);
        if (prefs.GetString("fuzz", "") != "written" || prefs.GetInt("Stars_1", 0) != 3) std::abort();
        prefs.DeleteKey("coins");
        if (prefs.HasKey("coins")) std::abort();
    }
    {
        engine::Prefs again(path);
        if (again.MovedAside()) std::abort();
        if (newer ? world.Read("store.sqlite") != original || !again.NewerVersion()
                  : again.GetString("fuzz", "") != "written")
            std::abort();
    }
    RemoveStore(world);
    return 0;
}

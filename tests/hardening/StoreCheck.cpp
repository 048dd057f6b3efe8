/*
 * Reads preference stores back so tests can compare what a game left behind. Stored goes through
 * the read-only open on the store itself, while SnapshotStore opens only a copy. That copy meets
 * raw SQLite first and engine::Prefs second, so the integrity verdict describes the file before
 * the game's own open can move it aside.
 */
#include "tests/hardening/StoreCheck.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/Prefs.h"

namespace hardening {

namespace fs = std::filesystem;

std::map<std::string, std::string> Stored(const std::string& store) {
    std::map<std::string, std::string> values;
    std::string error;
    auto prefs = engine::Prefs::OpenReadOnly(store, error);
    EXPECT_TRUE(prefs) << error;
    // EXPECT_TRUE records a failure but does not return, so a null prefs still gets here and
    // yields an empty map.
    if (prefs)
        for (const auto& e : prefs->All()) values[e.key] = e.text;
    return values;
}

std::optional<std::string> StoreSnapshot::Get(const std::string& key) const {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

namespace {
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database that would
    // pass the check.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string error = db ? sqlite3_errmsg(db) : "out of memory";
        // A failed open can still hand back a handle that needs closing; its message is copied
        // first, and closing null does nothing.
        sqlite3_close_v2(db);
        return "cannot open: " + error;
    }
    std::string result;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        result = std::string("cannot check: ") + sqlite3_errmsg(db);
    } else {
        int rc;
        // Stepping continues past the first row so that an error on a later step still replaces
        // the result, even an "ok".
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (result.empty()) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (rc != SQLITE_DONE) result = std::string("check failed: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    return result;
}
}  // namespace

StoreSnapshot SnapshotStore(const std::string& store, const std::string& scratchPath) {
    StoreSnapshot snap;
    std::error_code ec;
    // A log left from an earlier snapshot at this path would otherwise be paired with the new
    // copy.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(scratchPath + suffix, ec);
    fs::copy_file(store, scratchPath, ec);
    if (ec) {
        snap.integrity = "no store file: " + ec.message();
        return snap;
    }
    // The shared-memory index is rebuilt from the log, so only the two files matter.
    if (fs::exists(store + "-wal") && fs::file_size(store + "-wal", ec) > 0) {
        snap.hadWal = true;
        fs::copy_file(store + "-wal", scratchPath + "-wal", ec);
    }
    snap.integrity = IntegrityCheck(scratchPath);

    // Capture starts before prefs is constructed, so errors logged during the open are collected
    // too.
    engine::Log::Capture capture;
    engine::Prefs prefs(scratchPath);
    snap.movedAside = prefs.MovedAside();
    snap.inMemory = prefs.InMemory();
    for (const engine::Prefs::Entry& e : prefs.All()) snap.values[e.key] = e.text;
    for (const engine::LogEntry& e : capture.Entries())
        if (e.level == engine::LogLevel::Error) snap.errors += e.text + "\n";
    return snap;
}

}  // namespace hardening

#pragma once
// The key-value preference store: int, float and string values by key, kept in one SQLite file.
//
// Durability. Every Set/Delete is its own transaction, committed before the call returns, with
// the file in WAL journal mode and synchronous=NORMAL (the default, Durability::Process):
//  - a process kill or crash at any moment loses nothing that a returned call wrote: the commit
//    is in the WAL file (in the OS page cache) before the call returns, and the next open replays
//    it. A kill in the middle of a call loses that one write only; the file stays consistent.
//  - a power loss or OS crash keeps the file consistent (never corrupt, never a half-written
//    value) but may roll back the writes committed since the last WAL checkpoint (the WAL is
//    synced at checkpoints, every ~1000 pages, and when the store is closed).
// Durability::PowerLoss (synchronous=FULL) syncs the WAL on every commit, so a returned write
// also survives a power loss, at the price of one fsync per write: measured here (ext4 on a
// virtual disk) about 155 us per write against 25 us with NORMAL, and 7 ms against 1.2 ms for
// the 40 writes of a game's end (bench/PrefsBench.cpp). Phone flash often takes milliseconds per
// fsync, which would make that burst a visible stall, while losing the last seconds of progress
// to a power cut is rare and harmless; hence NORMAL by default. A write that leaves the value
// unchanged costs no disk write at all.
//
// Values are typed: reading a key with a getter of another type returns the default, no
// conversion. Floats are kept as their 32-bit pattern, so every float (NaN, -0, denormals)
// reads back bit for bit.
//
// A store that is unreadable or corrupt at open is renamed to "<path>.corrupt-<n>" (kept, with
// its -wal and -shm files), a fresh store is created in its place and one error line is logged.
// If no store can be created at the path, an in-memory store is used (nothing is saved) and one
// error line is logged. The constructor never throws for a bad file; a failed write logs one
// error line naming the key and the store.
//
// Not thread-safe: use one Prefs from one thread (the main thread).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
public:
    enum class Durability {
        Process,    // synchronous=NORMAL: survives a process kill (see above)
        PowerLoss,  // synchronous=FULL: also survives a power loss; one fsync per write
    };

    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type;
        std::string text;  // the value as text: decimal int, shortest round-trip float, the string
    };

    // Opens the store at path, creating it when absent. ":memory:" (or "") is a throwaway store.
    explicit Prefs(std::string path, Durability durability = Durability::Process);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Getters return def when the key is absent or holds a value of another type.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = "") const;

    // Setters replace the key's value and type, committed before they return.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string_view value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

    // The path given to the constructor.
    const std::string& Path() const { return path; }
    // True when nothing is saved: a ":memory:" store, or the fallback when the path was unusable.
    bool InMemory() const { return inMemory; }
    // True when the file at Path() was found unreadable or corrupt at open and renamed to
    // MovedAsidePath() ("" otherwise).
    bool MovedAside() const { return !movedAsidePath.empty(); }
    std::string MovedAsidePath() const { return movedAsidePath; }
    // Writes and deletes that failed since the open (each logged its line); a caller that must
    // know whether something reached the file compares this before and after.
    int FailedWrites() const { return failedWrites; }

private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
    struct Row;

    // Opens file, checks it and prepares the statements; returns "" or the failure's reason, and
    // sets corrupt when the reason lies in the file's content (so it should be moved aside).
    std::string Open(const std::string& file, bool& corrupt);
    void OpenWithRecovery();
    bool Lookup(const std::string& key, Row& row) const;
    void Write(const std::string& key, const char* type);
    void Run(sqlite3_stmt* stmt, const std::string& what);
    void Close(bool keepWal);

    std::string path;
    Durability durability;
    bool inMemory = false;
    std::string movedAsidePath;
    int failedWrites = 0;
    std::unique_ptr<sqlite3, DbClose> db;  // declared before the statements: closed after them
    Statement selectStmt;
    Statement upsertStmt;
    Statement deleteStmt;
    Statement deleteAllStmt;
    Statement allStmt;
};

}  // namespace engine

#pragma once
// The key-value preference store: int, float and string values by key, kept in one SQLite file.
// Its promises, each detailed on the declaration it belongs to:
//  - a returned write survives a process kill; a synced batch (a game's end) a power loss too;
//  - a batch commits whole or not at all, never split, and a failed write is never reported done;
//  - only a file that SQLite reports damaged, or that fails the integrity check, is moved aside,
//    and only a regular file; I/O errors, a full disk, locks and permissions touch nothing: the
//    game plays on in memory, says so in one line, and tries the file again later;
//  - a newer version's store is read, never moved, never written; tools open read-only;
//  - a path is a file name, never an SQLite URI; side files that are not regular files, and a
//    log that belongs to another store, are never used.
// The file's life (lock, side files, damage verdicts, moving aside) is in engine/PrefsFile.h.
//
//     {
//         engine::Prefs::Transaction batch(prefs, engine::Prefs::Durability::PowerLoss);
//         prefs.SetInt("coins", prefs.GetInt("coins") + 10);  // reads see the batch's own writes
//         prefs.SetString("Status_1", "true");
//     }   // committed here, synced to the disk
//
// Not thread-safe: use one Prefs from one thread (the main thread).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
public:
    // Outside a Transaction every Set/Delete is its own transaction, committed before the call
    // returns, with the file in WAL journal mode. A write that leaves the value unchanged costs
    // no disk write at all.
    enum class Durability {
        // synchronous=NORMAL, the default: a process kill or crash at any moment loses nothing a
        // returned call wrote (the commit is in the WAL, in the OS page cache, and the next open
        // replays it); a kill inside a call loses that one write. A power loss or OS crash keeps
        // the file consistent but may roll back the writes since the last WAL checkpoint (every
        // ~1000 pages, and at close). Phone flash often takes milliseconds per fsync, which would
        // make every write a stall, while losing the last seconds to a power cut is rare.
        Process,
        // synchronous=FULL: the WAL is synced at every commit, so a committed write also
        // survives a power loss; one fsync per commit (about 155 us per write against 25 us,
        // ext4 on a virtual disk). For the one commit that matters, a game's end.
        PowerLoss,
    };

    // Values are typed: a getter of another type returns the default, no conversion. Floats are
    // kept as their 32-bit pattern, so every float (NaN, -0, denormals) reads back bit for bit.
    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type;
        std::string text;  // the value as text: decimal int, shortest round-trip float, the string
    };

    // A batch of writes committed as one: all of them are stored or none is. Transactions nest:
    // an inner scope joins the outermost one, which commits when it ends (synced if any scope
    // asked for PowerLoss). The write lock is taken when the outermost scope begins, so a
    // read-modify-write inside one is safe against another process writing the same store. An
    // exception leaving the outermost scope rolls the batch back. If any write fails, or the
    // batch cannot begin (another process holds the write lock past the 2 s wait), the whole
    // batch fails with one error line, never split into single commits; LastWriteFailed() says
    // so and the caller keeps what it must retry. Main thread only; the store must outlive it.
    class Transaction {
    public:
        explicit Transaction(Prefs& prefs, Durability durability = Durability::Process);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Prefs& prefs;
        int uncaught;
    };

    // Opens the store at path, creating it when absent. ":memory:" (or "") is a throwaway store;
    // any other path is a file name, never an SQLite URI. Never throws for a bad file:
    //  - what a foreign writer added is no damage: a table or a trigger on another table is left
    //    alone, a trigger on our table is dropped, rows of our table that break its rule move to
    //    the side table "prefs_rejected" (one line each); a row whose key was stored as bytes
    //    gets a text key (one warning), and until then is neither listed nor found;
    //  - a log beside the file that belongs to another store (each store keeps a random id in its
    //    header page, written into the log by every synced batch) is moved to
    //    "<path>-wal.foreign-<n>" with one line, never applied; a clean close leaves no log;
    //  - a damaged file (SQLite says so, or the integrity check fails) is renamed, with its -wal
    //    and -shm, to "<path>.corrupt-<n>" and a fresh store made in its place (one error line);
    //    only a regular file or a symlink (moved itself, never its target) is moved: a folder, a
    //    device, a FIFO at the path or at a side file ("-wal", "-shm", "-journal", ".lock") is
    //    refused before SQLite opens anything;
    //  - I/O errors, a full disk, locks and permissions leave the file exactly as it was: its
    //    readable content is read into memory and the game plays on with nothing saved (one
    //    line); a newer version's store (higher user_version) is read the same way, for good;
    //  - the open, and any moving aside, happens under an exclusive lock on "<path>.lock", so two
    //    processes starting on one damaged store never move each other's files.
    explicit Prefs(std::string path, Durability durability = Durability::Process);
    // Opens an existing store for reading only, as tools do: nothing at the path is created,
    // moved or changed, and every write fails. nullptr, with error set to one line saying why,
    // when there is no store at path or it cannot be read as one.
    static std::unique_ptr<Prefs> OpenReadOnly(const std::string& path, std::string& error);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Getters return def when the key is absent or holds a value of another type.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    std::string GetString(const std::string& key, std::string def = "") const;

    // Setters replace the key's value and type, committed before they return (or with the
    // enclosing Transaction). A failed write logs one error line naming the key and the store. A
    // store file deleted or replaced while open (its device and inode changed) is noticed at the
    // next write and reopened, with one line.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, std::string_view value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Every entry, sorted by key (byte order).
    std::vector<Entry> All() const;

    // Folds the log (the -wal file) into the store's file and empties it, as a clean close does.
    // For a platform that copies whole files after each write (a web page's IndexedDB), where a
    // log left to grow would be copied whole every time. Nothing for a store in memory or
    // read-only, or while a Transaction is open.
    void FoldLog();

    // The path given to the constructor.
    const std::string& Path() const { return path; }
    // True when nothing is saved: a ":memory:" store, or the fallback when the file at the path
    // could not be used (its readable content, if any, was copied into memory).
    bool InMemory() const { return inMemory; }
    // True when writes go to the file at Path(): not in memory, not read-only.
    bool IsPersistent() const { return !inMemory && !readOnly; }
    // True when the latest write, delete or batch did not reach the store (a full disk, an I/O
    // error, a read-only store); false again after one that did.
    bool LastWriteFailed() const { return lastWriteFailed; }
    // True when the store is in memory for a passing reason (an I/O error, a full disk, a lock)
    // and tries its file again at later writes and at every synced batch: once it opens, the
    // values changed in memory meanwhile are written to it and the store is persistent again
    // (one line).
    bool RetriesFile() const { return retryFile; }
    // True when the latest batch failed on an I/O error at its commit (a write or a sync of the
    // log): whether it reached the file is unknown until the store is opened again.
    bool LastCommitUncertain() const { return commitUncertain; }
    // The writes (and batches) that failed since the store was opened.
    int FailedWrites() const { return failedWrites; }
    // True when the file at Path() was written by a newer version of the game: it is read, never
    // written.
    bool NewerVersion() const { return newerVersion; }
    // True when the file at Path() was found damaged at open and renamed to MovedAsidePath()
    // ("" otherwise).
    bool MovedAside() const { return !movedAsidePath.empty(); }
    std::string MovedAsidePath() const { return movedAsidePath; }

private:
    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    struct StmtFinalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StmtFinalize>;
    struct Row;
    // What an open step found: nothing wrong, the file's content at fault (move it aside), a
    // newer version's store (read it, never write), or a problem outside the file (keep it).
    // ForeignLog: the log beside the file belongs to another store (it is moved aside).
    enum class Verdict { Ok, Damaged, Newer, Transient, ForeignLog };
    struct Outcome {
        Verdict verdict = Verdict::Ok;
        std::string reason;
    };
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };

    struct ReadOnlyTag {};
    Prefs(std::string path, ReadOnlyTag);

    // The open, one job per step; each returns its verdict.
    Outcome Open(const std::string& file);
    Outcome Connect(const std::string& file, int flags);
    Outcome CheckIntegrity();
    Outcome CheckOrCreateSchema();
    Outcome Salvage(const std::vector<std::string>& triggers);
    Outcome CheckStoreId(uint32_t headerId);
    Outcome UseWal(const std::string& file);
    Outcome PrepareStatements();
    void MendTextKeys();
    Outcome Failure(int rc) const;

    void OpenWithRecovery();
    void UseMemory(const std::string& line, bool copyFile, bool retryLater = false);
    std::string OpenFileReadOnly();
    bool CopyFileIntoMemory(std::string& error);
    void ReopenIfReplaced();

    bool Lookup(const std::string& key, Row& row) const;
    void Write(const std::string& key, const char* type);
    void Run(sqlite3_stmt* stmt, const std::string& what);
    void WriteDone(bool ok);
    void Begin(Durability wanted);
    void End(bool commit);
    void Close(bool keepWal);
    // The file-life steps of a store that fell back to memory for a passing reason.
    bool RetryTheFile(bool now);
    bool ReplayInto(const std::vector<std::string>& keys);
    void Dirty(const std::string& key);

    std::string path;
    Durability durability;
    bool inMemory = false;
    bool readOnly = false;
    bool newerVersion = false;
    bool lastWriteFailed = false;
    int failedWrites = 0;
    std::string movedAsidePath;
    bool brokenRows = false;
    uint32_t storeId = 0;  // the store's own id, kept in its header (0: none, or in memory)  // the open's integrity check found rows that break the table's rule
    Identity identity;  // of the file at path when it was opened

    // A store in memory for a passing reason: the file is tried again (every write at first,
    // then less often while it keeps failing; every synced batch), and the keys changed in
    // memory meanwhile are what is written to it once it opens.
    bool retryFile = false;
    int writesUntilRetry = 0;
    int retryGap = 1;
    bool dirtyAll = false;  // DeleteAll in memory: the file is emptied before the replay
    std::vector<std::string> dirtyKeys;

    // The batch in progress: its depth of nested scopes, whether BEGIN took, whether any scope
    // asked for a synced commit, and whether one of its writes failed.
    int batchDepth = 0;
    bool batchOpen = false;
    bool batchSynced = false;
    bool batchFullSync = false;  // synchronous was raised to FULL for this batch
    bool batchFailed = false;
    bool commitUncertain = false;

    std::unique_ptr<sqlite3, DbClose> db;  // declared before the statements: closed after them
    Statement selectStmt;
    Statement upsertStmt;
    Statement deleteStmt;
    Statement deleteAllStmt;
    Statement allStmt;
};

}  // namespace engine

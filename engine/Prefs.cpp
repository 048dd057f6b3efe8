#include "engine/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "engine/Log.h"
#include "engine/PrefsFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The one table of a store. Never edit this text: the open check compares a file's schema with
// it character for character, so a change needs a migration (and a new user_version).
// The CHECK keeps every row readable by its type; PRAGMA integrity_check verifies it at open.
#define VARROW_PREFS_ROW_RULE                                                                     \
    "(type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)" \
    " OR (type = 'float' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"     \
    " OR (type = 'string' AND typeof(value) = 'text')"
constexpr const char* SCHEMA_SQL =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL, "
    "CHECK (" VARROW_PREFS_ROW_RULE ")) WITHOUT ROWID";
// Rows of our table that break its rule (a foreign or damaged writer's): moved to this side table
// at open, so the player's other rows stay in use.
constexpr const char* REJECTED_TABLE = "prefs_rejected";
constexpr const char* BROKEN_ROWS =
    "FROM prefs WHERE key IS NULL OR type IS NULL OR value IS NULL OR NOT coalesce((" VARROW_PREFS_ROW_RULE "), 0)";
#undef VARROW_PREFS_ROW_RULE
constexpr int SCHEMA_VERSION = 1;

constexpr const char* TYPE_INT = "int";
constexpr const char* TYPE_FLOAT = "float";
constexpr const char* TYPE_STRING = "string";


// Resets a statement when the scope ends, so no read transaction stays open (an open one would
// keep checkpoints from completing and the WAL would grow).
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : stmt(s) {}
    ~StatementUse() {
        if (stmt) sqlite3_reset(stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt;
};

bool BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // The text outlives the step, so SQLite need not copy it.
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) ==
           SQLITE_OK;
}

std::string ColumnString(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    const int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// The type named in column 0 of the current row, or -1 when it is none of ours.
int ColumnType(sqlite3_stmt* stmt, int column) {
    const std::string type = ColumnString(stmt, column);
    if (type == TYPE_INT) return static_cast<int>(Prefs::Entry::Type::Int);
    if (type == TYPE_FLOAT) return static_cast<int>(Prefs::Entry::Type::Float);
    if (type == TYPE_STRING) return static_cast<int>(Prefs::Entry::Type::String);
    return -1;
}

// The int stored in a row of type "int", or false when the value does not fit that type.
bool ColumnInt(sqlite3_stmt* stmt, int column, int& out) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// A float is stored as its bit pattern, an integer in [0, 2^32).
bool ColumnFloat(sqlite3_stmt* stmt, int column, float& out) {
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER) return false;
    const sqlite3_int64 v = sqlite3_column_int64(stmt, column);
    if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return false;
    out = std::bit_cast<float>(static_cast<uint32_t>(v));
    return true;
}

std::string FloatText(float value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// True when 16 MB can be had right now: the machine is not out of memory.
bool MemoryToSpare() {
    void* probe = sqlite3_malloc64(16u << 20);
    sqlite3_free(probe);
    return probe != nullptr;
}

// Executes SQL that returns no rows we need; returns "" or the error.
std::string Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK) return {};
    std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    return message;
}

}  // namespace

void Prefs::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void Prefs::StmtFinalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Prefs::Prefs(std::string path_, Durability durability_) : path(std::move(path_)), durability(durability_) {
    OpenWithRecovery();
}

Prefs::Prefs(std::string path_, ReadOnlyTag) : path(std::move(path_)), durability(Durability::Process) {}

// A clean close folds the log into the file and empties it: a store at rest has no log beside it,
// so a log found there at the next open is a killed game's (or a stranger's).
Prefs::~Prefs() {
    if (db && !inMemory && !readOnly && batchDepth == 0)
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

std::unique_ptr<Prefs> Prefs::OpenReadOnly(const std::string& path, std::string& error) {
    error.clear();
    const std::string where = PrefsFile::Quoted(path);
    struct stat st {};
    if (path.empty() || path == ":memory:") {
        error = "no store: " + where + " names no file";
        return nullptr;
    }
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        error = err == ENOENT ? "no store at " + where : "cannot read store " + where + ": " + std::strerror(err);
        return nullptr;
    }
    if (const std::string what = PrefsFile::NotAStoreFile(path); !what.empty()) {
        error = where + " is " + what + ", not a store file";
        return nullptr;
    }
    std::unique_ptr<Prefs> prefs(new Prefs(path, ReadOnlyTag{}));
    std::string why;
    if (!prefs->CopyFileIntoMemory(why)) {
        error = "cannot read store " + where + ": " + why;
        return nullptr;
    }
    prefs->inMemory = true;
    prefs->readOnly = true;
    return prefs;
}

// --- opening -------------------------------------------------------------------------------

void Prefs::OpenWithRecovery() {
    inMemory = false;
    newerVersion = false;
    movedAsidePath.clear();
    if (path.empty() || path == ":memory:") {
        inMemory = true;
        const Outcome memory = Open(":memory:");
        if (memory.verdict != Verdict::Ok) Log::Error("Prefs: cannot create an in-memory store: " + memory.reason);
        return;
    }
    const std::string where = PrefsFile::Quoted(path);
    if (path.back() == '/') {
        UseMemory("Prefs: " + where + " names a folder, not a store file; nothing is made there", false);
        return;
    }
    if (const std::string what = PrefsFile::NotAStoreFile(path); !what.empty()) {
        UseMemory("Prefs: " + where + " is " + what + ", not a store file; it is left alone", false);
        return;
    }
    if (const std::string side = PrefsFile::SideFileProblem(path); !side.empty()) {
        UseMemory("Prefs: cannot use store " + where + ": " + side + ", not a store's side file; both are left alone",
                  false);
        return;
    }

    PrefsFile::OpenLock lock(path);
    if (lock.TimedOut()) {
        UseMemory("Prefs: store " + where + " stayed locked by another process for " +
                      std::to_string(PrefsFile::LOCK_WAIT_MS / 1000) + " s; the file is left as it is",
                  true, /*retryLater=*/true);
        return;
    }
    auto remember = [this] {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    };

    // A store that is kept as it is keeps no -wal or -shm that this open made beside it.
    std::error_code ec;
    const std::string real = fs::exists(path, ec) ? fs::canonical(path, ec).string() : path;
    const bool hadWal = PrefsFile::Exists(real + "-wal");
    const bool hadShm = PrefsFile::Exists(real + "-shm");
    auto tidy = [&] {
        Close(/*keepWal=*/true);
        if (!hadWal && fs::file_size(real + "-wal", ec) == 0 && !ec) fs::remove(real + "-wal", ec);
        if (!hadShm && !PrefsFile::Exists(real + "-wal")) fs::remove(real + "-shm", ec);
    };

    Outcome found = Open(path);
    if (found.verdict == Verdict::ForeignLog) {
        // Another store's log would be replayed over this one's pages: it is moved aside, never
        // applied, and the store opens as it is in its file.
        Close(/*keepWal=*/true);
        std::string aside;
        for (int n = 1; n < 1000 && aside.empty(); ++n)
            if (const std::string candidate = real + "-wal.foreign-" + std::to_string(n); !PrefsFile::Exists(candidate)) aside = candidate;
        fs::rename(real + "-wal", aside, ec);
        if (ec) {
            UseMemory("Prefs: the log beside store " + where + " " + found.reason + ", and it cannot be moved aside (" +
                          ec.message() + "); the files are left as they are",
                      false);
            return;
        }
        fs::remove(real + "-shm", ec);  // its index describes the foreign log
        Log::Error("Prefs: the log beside store " + where + " " + found.reason + "; it is moved aside to " + PrefsFile::Quoted(aside) +
                   " and not applied");
        found = Open(path);
    }
    switch (found.verdict) {
        case Verdict::Ok:
            remember();
            return;
        case Verdict::Newer:
            tidy();
            newerVersion = true;
            UseMemory("Prefs: store " + where + " " + found.reason + "; it is never written by this version", true);
            return;
        case Verdict::Transient:
        case Verdict::ForeignLog:
            tidy();
            UseMemory("Prefs: cannot use store " + where + " (" + found.reason + "); the file is left as it is", true,
                      /*retryLater=*/true);
            return;
        case Verdict::Damaged:
            break;
    }
    Close(/*keepWal=*/true);
    if (!PrefsFile::Exists(path)) {
        UseMemory("Prefs: cannot open store " + where + " (" + found.reason + ")", false);
        return;
    }

    const std::string bad = "Prefs: store " + where + " is unreadable or corrupt (" + found.reason + ")";
    std::string aside;
    const std::string moveError = PrefsFile::MoveAside(path, aside);
    movedAsidePath = aside;
    if (!moveError.empty()) {
        UseMemory(bad + (aside.empty() ? " and cannot be moved aside: " : "; moved it aside to " + PrefsFile::Quoted(aside) + " but ") +
                      moveError,
                  false);
        return;
    }
    const Outcome fresh = Open(path);
    if (fresh.verdict != Verdict::Ok) {
        Close(/*keepWal=*/true);
        UseMemory(bad + "; moved it aside to " + PrefsFile::Quoted(aside) + " but cannot create a fresh store (" + fresh.reason + ")",
                  false);
        return;
    }
    remember();
    Log::Error(bad + "; moved it aside to " + PrefsFile::Quoted(aside) + " and started an empty store");
}

void Prefs::UseMemory(const std::string& line, bool copyFile, bool retryLater) {
    inMemory = true;
    retryFile = retryLater;
    writesUntilRetry = retryGap = 1;
    dirtyAll = false;
    dirtyKeys.clear();
    if (retryLater) {
        const std::string again = ", nothing will be saved until the file can be written (it is tried again at the next write)";
        std::string copyError;
        if (copyFile && PrefsFile::Exists(path) && CopyFileIntoMemory(copyError)) {
            Log::Error(line + "; playing on with its content read into memory" + again);
            return;
        }
        Close(/*keepWal=*/true);
        const Outcome memory = Open(":memory:");
        std::string tail = "; playing on in memory" + again;
        if (!copyError.empty()) tail = "; its content cannot be read either (" + copyError + ")" + tail;
        if (memory.verdict != Verdict::Ok) tail += " (in-memory store failed too: " + memory.reason + ")";
        Log::Error(line + tail);
        return;
    }
    std::string copyError;
    if (copyFile && PrefsFile::Exists(path) && CopyFileIntoMemory(copyError)) {
        Log::Error(line + "; playing on with its content read into memory, nothing will be saved");
        return;
    }
    Close(/*keepWal=*/true);
    const Outcome memory = Open(":memory:");
    std::string tail = "; using an in-memory store, nothing will be saved";
    if (!copyError.empty()) tail = "; its content cannot be read either (" + copyError + ")" + tail;
    if (memory.verdict != Verdict::Ok) tail += " (in-memory store failed too: " + memory.reason + ")";
    Log::Error(line + tail);
}

void Prefs::Dirty(const std::string& key) {
    if (retryFile && std::find(dirtyKeys.begin(), dirtyKeys.end(), key) == dirtyKeys.end()) dirtyKeys.push_back(key);
}

// The store is in memory because its file could not be used a moment ago (an I/O error, a full
// disk, a lock). The file is tried again: on every call with now (a synced batch, which a game's
// end is), else on the next write and then on writes further and further apart (up to every
// 64th) while it keeps failing, so a file that stays unusable costs next to nothing. When the
// file opens, the values changed in memory since the fallback are written to it in one commit
// and the store goes on with the file; otherwise the memory store goes on exactly as it was.
bool Prefs::RetryTheFile(bool now) {
    if (!retryFile || batchDepth > 0 || !db) return false;
    if (!now && --writesUntilRetry > 0) return false;
    retryGap = std::min(retryGap * 2, 64);
    writesUntilRetry = retryGap;
    if (!PrefsFile::NotAStoreFile(path).empty() || !PrefsFile::SideFileProblem(path).empty()) return false;

    // What memory holds now: the whole store (put back if the file still fails) and the values
    // of the keys changed meanwhile (written to the file if it opens).
    sqlite3_int64 size = 0;
    unsigned char* image = sqlite3_serialize(db.get(), "main", &size, 0);
    if (!image) return false;
    struct Saved {
        std::string key;
        std::string type;
        sqlite3_value* value = nullptr;
    };
    std::vector<Saved> changed;
    auto freeChanged = [&changed] {
        for (Saved& c : changed) sqlite3_value_free(c.value);
        changed.clear();
    };
    {
        sqlite3_stmt* raw = nullptr;
        const char* sql = dirtyAll ? "SELECT key, type, value FROM prefs" : "SELECT key, type, value FROM prefs WHERE key = ?1";
        sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
        Statement select(raw);
        const std::vector<std::string> all{""};
        for (const std::string& key : dirtyAll ? all : dirtyKeys) {
            if (!raw) break;
            if (!dirtyAll) BindText(raw, 1, key);
            bool found = false;
            while (sqlite3_step(raw) == SQLITE_ROW) {
                found = true;
                changed.push_back({ColumnString(raw, 0), ColumnString(raw, 1), sqlite3_value_dup(sqlite3_column_value(raw, 2))});
            }
            if (!found && !dirtyAll) changed.push_back({key, "", nullptr});  // deleted in memory
            sqlite3_reset(raw);
        }
    }

    Close(/*keepWal=*/true);
    bool opened = false;
    {
        PrefsFile::OpenLock lock(path, /*waitMs=*/0);
        std::error_code ec;
        const std::string real = fs::exists(path, ec) ? fs::canonical(path, ec).string() : path;
        const bool hadWal = PrefsFile::Exists(real + "-wal");
        const bool hadShm = PrefsFile::Exists(real + "-shm");
        if (!lock.TimedOut() && Open(path).verdict == Verdict::Ok) {
            std::string error = Exec(db.get(), "BEGIN IMMEDIATE");
            if (error.empty() && dirtyAll) error = Exec(db.get(), "DELETE FROM prefs");
            sqlite3_stmt* raw = nullptr;
            if (error.empty() &&
                sqlite3_prepare_v2(db.get(), "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3)", -1,
                                   &raw, nullptr) != SQLITE_OK)
                error = sqlite3_errmsg(db.get());
            Statement upsert(raw);
            for (const Saved& c : changed) {
                if (!error.empty()) break;
                if (!c.value) {
                    BindText(deleteStmt.get(), 1, c.key);
                    if (sqlite3_step(deleteStmt.get()) != SQLITE_DONE) error = sqlite3_errmsg(db.get());
                    sqlite3_reset(deleteStmt.get());
                    continue;
                }
                BindText(raw, 1, c.key);
                BindText(raw, 2, c.type);
                sqlite3_bind_value(raw, 3, c.value);
                if (sqlite3_step(raw) != SQLITE_DONE) error = sqlite3_errmsg(db.get());
                sqlite3_reset(raw);
            }
            upsert.reset();
            if (error.empty()) error = Exec(db.get(), "COMMIT");
            if (!error.empty() && !sqlite3_get_autocommit(db.get())) Exec(db.get(), "ROLLBACK");
            opened = error.empty();
        }
        if (!opened) {
            Close(/*keepWal=*/true);
            if (!hadWal && fs::file_size(real + "-wal", ec) == 0 && !ec) fs::remove(real + "-wal", ec);
            if (!hadShm && !PrefsFile::Exists(real + "-wal")) fs::remove(real + "-shm", ec);
        }
    }
    freeChanged();
    if (opened) {
        sqlite3_free(image);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
        const size_t count = dirtyAll ? 0 : dirtyKeys.size();
        inMemory = false;
        retryFile = false;
        dirtyAll = false;
        dirtyKeys.clear();
        Log::Warning("Prefs: store " + PrefsFile::Quoted(path) + " can be used again" +
                     (count > 0 ? "; the " + std::to_string(count) + " value(s) changed meanwhile are written to it" : ""));
        return true;
    }
    // Back to the memory store as it was.
    if (Open(":memory:").verdict != Verdict::Ok ||
        sqlite3_deserialize(db.get(), "main", image, size, size, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
            SQLITE_OK ||
        PrepareStatements().verdict != Verdict::Ok)
        Log::Error("Prefs: the in-memory store of " + PrefsFile::Quoted(path) + " could not be kept while its file was tried again");
    return false;
}

// The rows of the file's table that this version can read, copied into a fresh in-memory store
// with our own schema, so the game can play on (and write, in memory) whatever the file's schema.
bool Prefs::CopyFileIntoMemory(std::string& error) {
    PrefsFile::TempFolder temp;
    std::unique_ptr<sqlite3, DbClose> file(PrefsFile::OpenForReading(path, temp, error));
    if (!file) return false;
    // Everything below is read in one read transaction, which keeps the copy's files open: they
    // are removed at once, so a reader killed from here on leaves no copy of the store behind.
    if (!temp.Path().empty() && Exec(file.get(), "BEGIN; SELECT count(*) FROM sqlite_schema").empty()) temp.Remove();
    std::string problem;
    bool onlyRowRules = false;
    int rc = PrefsFile::IntegrityCheck(file.get(), problem, &onlyRowRules);
    if (rc == SQLITE_DONE && onlyRowRules) problem.clear();  // such rows are left out below
    if (rc != SQLITE_DONE || !problem.empty()) {
        error = rc != SQLITE_DONE ? sqlite3_errmsg(file.get())
                : PrefsFile::IntegrityErrorCode(problem) != 0 && PrefsFile::IsTransient(PrefsFile::IntegrityErrorCode(problem))
                    ? "an I/O error while checking it: " + problem
                    : "integrity check: " + problem;
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    // Text keys first: where a key is also there as bytes, the text row is the one lookups found.
    rc = sqlite3_prepare_v2(file.get(), "SELECT key, type, value FROM prefs ORDER BY typeof(key) <> 'text'", -1, &raw,
                            nullptr);
    Statement rows(raw);
    if (rc != SQLITE_OK) {
        error = std::string("it holds no preference table this version can read (") + sqlite3_errmsg(file.get()) + ")";
        return false;
    }
    Close(/*keepWal=*/true);
    if (const Outcome memory = Open(":memory:"); memory.verdict != Verdict::Ok) {
        error = memory.reason;
        return false;
    }
    // Rows that do not fit our table (another type, a value out of range) are left out.
    rc = sqlite3_prepare_v2(db.get(), "INSERT OR IGNORE INTO prefs(key, type, value) VALUES (?1, ?2, ?3)", -1, &raw,
                            nullptr);
    Statement insert(raw);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db.get());
        return false;
    }
    Exec(db.get(), "BEGIN");
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const std::string key = ColumnString(rows.get(), 0);
        const std::string type = ColumnString(rows.get(), 1);
        BindText(insert.get(), 1, key);
        BindText(insert.get(), 2, type);
        sqlite3_bind_value(insert.get(), 3, sqlite3_column_value(rows.get(), 2));
        sqlite3_step(insert.get());
        sqlite3_reset(insert.get());
    }
    Exec(db.get(), "COMMIT");
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(file.get());
        return false;
    }
    return true;
}

Prefs::Outcome Prefs::Failure(int rc) const {
    // A damaged file can make SQLite ask for absurd amounts of memory (a store of a few KB needs
    // next to none). When memory is plainly there, the file is at fault and is moved aside;
    // otherwise it is kept, as after any other lack of memory.
    if ((rc & 0xff) == SQLITE_NOMEM && MemoryToSpare())
        return {Verdict::Damaged, "SQLite ran out of memory on the file's content"};
    const std::string message = db ? sqlite3_errmsg(db.get()) : "";
    return {PrefsFile::IsTransient(rc) ? Verdict::Transient : Verdict::Damaged,
            message.empty() || message == "not an error" ? std::string(sqlite3_errstr(rc)) : message};
}

Prefs::Outcome Prefs::Open(const std::string& file) {
    brokenRows = false;
    storeId = 0;
    const uint32_t headerId = file == ":memory:" ? 0 : PrefsFile::HeaderStoreId(file);
    Outcome step = Connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (step.verdict != Verdict::Ok) return step;
    if (sqlite3_db_readonly(db.get(), "main") == 1) return {Verdict::Transient, "the file is read-only"};
    if ((step = CheckIntegrity()).verdict != Verdict::Ok) return step;
    // The check has read the file's header, which can make a writable file read-only: a format
    // version above any SQLite writes (a damaged byte, in practice). Every write would then fail
    // on every start, so such a file counts as damaged.
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return {Verdict::Damaged, "its header names an unknown file format version, which SQLite only reads"};
    if ((step = CheckOrCreateSchema()).verdict != Verdict::Ok) return step;
    if ((step = CheckStoreId(headerId)).verdict != Verdict::Ok) return step;
    if ((step = UseWal(file)).verdict != Verdict::Ok) return step;
    if ((step = PrepareStatements()).verdict != Verdict::Ok) return step;
    MendTextKeys();
    return step;
}

Prefs::Outcome Prefs::Connect(const std::string& file, int flags) {
    sqlite3* raw = nullptr;
    // A path is a file name: opened through the file URI SQLite makes of it, so that a name like
    // "file::memory:" or "x.db?mode=memory" (which a build with URIs on would read as a URI) is
    // just the file of that name.
    std::string name = file;
    if (file != ":memory:") {
        std::error_code ec;
        const fs::path absolute = fs::absolute(file, ec);
        if (ec) return {Verdict::Transient, "cannot make its path absolute: " + ec.message()};
        name = PrefsFile::FileUri(absolute);
        flags |= SQLITE_OPEN_URI;
    }
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (!raw) return {Verdict::Transient, "out of memory"};
    if (rc != SQLITE_OK) return Failure(rc);
    PrefsFile::ConfigureConnection(raw);
    return {};
}

// Full page walk, constraint check included; "ok" as the only row means healthy. Not
// quick_check: it misses keys out of order, and a lookup (and the upsert's conflict test) would
// then miss a key that is there. Both take about 0.3 ms on a store of 500 keys.
Prefs::Outcome Prefs::CheckIntegrity() {
    std::string problem;
    bool onlyRowRules = false;
    const int rc = PrefsFile::IntegrityCheck(db.get(), problem, &onlyRowRules);
    if (rc != SQLITE_DONE) return Failure(rc);
    if (problem.empty()) return {};
    if (onlyRowRules) {
        brokenRows = true;  // set aside once the table is known to be ours
        return {};
    }
    // A page the check could not read says nothing about the file: "unable to get the page.
    // error code=8458" is an I/O error (a short read), not damage.
    if (const int code = PrefsFile::IntegrityErrorCode(problem); code != 0 && PrefsFile::IsTransient(code))
        return {Verdict::Transient, "an I/O error while checking it: " + problem};
    return {Verdict::Damaged, "integrity check: " + problem};
}

// A fresh file gets the schema. Otherwise our table must be there, exactly, at our version;
// other tables and indexes are left alone (a later version may add some). A higher version is a
// newer game's store: read, never written.
Prefs::Outcome Prefs::CheckOrCreateSchema() {
    sqlite3* handle = db.get();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(handle, "SELECT type, name, sql, tbl_name FROM sqlite_schema", -1, &raw, nullptr);
    Statement objects(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    int count = 0;
    bool ours = false;
    std::vector<std::string> triggers;  // on our table: they would run on our writes
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        ++count;
        const std::string type = ColumnString(raw, 0);
        if (type == "table" && ColumnString(raw, 1) == "prefs") ours = ColumnString(raw, 2) == SCHEMA_SQL;
        // A trigger on another table never runs on ours: like the table, it is left alone.
        if (type == "trigger" && ColumnString(raw, 3) == "prefs") triggers.push_back(ColumnString(raw, 1));
    }
    if (rc != SQLITE_DONE) return Failure(rc);
    objects.reset();

    rc = sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &raw, nullptr);
    Statement version(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return Failure(rc);
    const sqlite3_int64 userVersion = sqlite3_column_int64(raw, 0);
    version.reset();

    if (count == 0 && userVersion == 0) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + SCHEMA_SQL + "; PRAGMA user_version = " +
                                   std::to_string(SCHEMA_VERSION) + "; COMMIT;";
        const std::string error = Exec(handle, create.c_str());
        if (error.empty()) return {};
        Outcome failed = Failure(sqlite3_extended_errcode(handle));
        failed.reason = "cannot create the table: " + error;
        Exec(handle, "ROLLBACK");
        return failed;
    }
    if (userVersion > SCHEMA_VERSION)
        return {Verdict::Newer, "was written by a newer version of the game (store version " +
                                    std::to_string(userVersion) + ", this version knows " +
                                    std::to_string(SCHEMA_VERSION) + ")"};
    if (!ours || userVersion != SCHEMA_VERSION) return {Verdict::Damaged, "not a preference store: unexpected schema"};
    return Salvage(triggers);
}

// Each store carries a random id of its own in its header (SQLite's application_id), written into
// the log again with every synced batch. SQLite cannot tell another store's log from its own
// when the page sizes match: a log whose header page carries another id than the file's header
// belongs to another store (a backup restored beside a killed game's log) and is never applied.
// A store without an id (made before ids were kept) gets one.
Prefs::Outcome Prefs::CheckStoreId(uint32_t headerId) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA application_id", -1, &raw, nullptr);
    Statement query(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    if ((rc = sqlite3_step(raw)) != SQLITE_ROW) return Failure(rc);
    const auto seen = static_cast<uint32_t>(sqlite3_column_int64(raw, 0));
    query.reset();
    if (headerId != 0 && seen != headerId)
        return {Verdict::ForeignLog, "belongs to another store (its id " + std::to_string(static_cast<int32_t>(seen)) +
                                         ", the store's " + std::to_string(static_cast<int32_t>(headerId)) + ")"};
    storeId = seen;
    if (storeId != 0 || sqlite3_db_readonly(db.get(), "main") == 1) return {};
    std::random_device device;
    uint32_t id = 0;
    while (id == 0) id = device();
    const std::string set = "PRAGMA application_id = " + std::to_string(static_cast<int32_t>(id));
    if (const std::string error = Exec(db.get(), set.c_str()); !error.empty()) {
        Outcome failed = Failure(sqlite3_extended_errcode(db.get()));
        failed.reason = "cannot give it an id: " + error;
        return failed;
    }
    storeId = id;
    return {};
}

// What a foreign writer added to our table is taken out of it, and the player's rows stay: its
// triggers are dropped, its rows that break the table's rule are moved to a side table. Each is
// one line. A failure here is the disk's (full, I/O), never the file's.
Prefs::Outcome Prefs::Salvage(const std::vector<std::string>& triggers) {
    sqlite3* handle = db.get();
    if (triggers.empty() && !brokenRows) return {};
    std::string error = Exec(handle, "BEGIN IMMEDIATE");
    std::string dropped;
    for (const std::string& name : triggers) {
        if (!error.empty()) break;
        std::string quoted = "\"";
        for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        error = Exec(handle, ("DROP TRIGGER " + quoted + "\"").c_str());
        dropped += (dropped.empty() ? "" : ", ") + PrefsFile::Quoted(name);
    }
    std::vector<std::string> keys;
    if (error.empty() && brokenRows) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(handle, (std::string("SELECT quote(key) ") + BROKEN_ROWS).c_str(), -1, &raw, nullptr) == SQLITE_OK) {
            while (sqlite3_step(raw) == SQLITE_ROW) keys.push_back(ColumnString(raw, 0));
        }
        sqlite3_finalize(raw);
        const std::string move = std::string("CREATE TABLE IF NOT EXISTS ") + REJECTED_TABLE +
                                 "(key, type, value); INSERT INTO " + REJECTED_TABLE + " SELECT key, type, value " +
                                 BROKEN_ROWS + "; DELETE " + BROKEN_ROWS + ";";
        error = Exec(handle, move.c_str());
    }
    if (error.empty()) error = Exec(handle, "COMMIT");
    if (!error.empty()) {
        Outcome failed = Failure(sqlite3_extended_errcode(handle));
        if (!sqlite3_get_autocommit(handle)) Exec(handle, "ROLLBACK");
        failed.reason = "cannot set aside what a foreign writer added: " + error;
        return failed.verdict == Verdict::Transient ? failed : Outcome{Verdict::Transient, failed.reason};
    }
    brokenRows = false;
    if (!dropped.empty())
        Log::Warning("Prefs: store " + PrefsFile::Quoted(path) + " had trigger(s) on its table (" + dropped +
                     "), which would run on every write; they are dropped");
    if (!keys.empty()) {
        std::string named;
        for (size_t i = 0; i < keys.size() && i < 5; ++i) named += (i ? ", " : "") + keys[i];
        if (keys.size() > 5) named += ", ...";
        Log::Warning("Prefs: store " + PrefsFile::Quoted(path) + " held " + std::to_string(keys.size()) +
                     " row(s) this version cannot read (key " + named + "); they are moved to its table " +
                     REJECTED_TABLE + ", the other rows stay");
    }
    return {};
}

// WAL: a commit is one append, readers never block the writer, a kill never tears a page.
Prefs::Outcome Prefs::UseWal(const std::string& file) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode = WAL", -1, &raw, nullptr);
    Statement mode(raw);
    if (rc != SQLITE_OK) return Failure(rc);
    rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) return Failure(rc);
    const std::string journal = ColumnString(raw, 0);
    if (journal != "wal" && file != ":memory:")
        Log::Warning("Prefs: store " + PrefsFile::Quoted(file) + " cannot use WAL journal mode, using " + journal);
    mode.reset();
    const std::string syncError = Exec(
        db.get(), durability == Durability::PowerLoss ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    if (!syncError.empty()) return Failure(sqlite3_extended_errcode(db.get()));
    return {};
}

Prefs::Outcome Prefs::PrepareStatements() {
    const struct {
        const char* sql;
        Statement* out;
    } statements[] = {
        {"SELECT type, value FROM prefs WHERE key = ?1", &selectStmt},
        {"INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
         &upsertStmt},
        {"DELETE FROM prefs WHERE key = ?1", &deleteStmt},
        {"DELETE FROM prefs", &deleteAllStmt},
        // A key that is not text is never found by a lookup, so it is not listed either.
        {"SELECT key, type, value FROM prefs WHERE typeof(key) = 'text' ORDER BY key", &allStmt},
    };
    for (const auto& s : statements) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db.get(), s.sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        s.out->reset(stmt);
        if (rc != SQLITE_OK) return Failure(rc);
    }
    return {};
}

// The key column is declared TEXT, but a foreign or damaged writer can store a key as bytes;
// no lookup ever matches such a row. It becomes the text key of the same bytes, unless that key
// is also there: the text row is the one the game has been reading, so it stays.
void Prefs::MendTextKeys() {
    sqlite3* handle = db.get();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT count(*) FROM prefs WHERE typeof(key) <> 'text'", -1, &raw, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(raw);
        return;
    }
    Statement count(raw);
    const sqlite3_int64 n = sqlite3_step(raw) == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : 0;
    count.reset();
    if (n == 0) return;
    const std::string error = Exec(handle,
                                   "BEGIN IMMEDIATE;"
                                   "DELETE FROM prefs WHERE typeof(key) <> 'text' AND CAST(key AS TEXT) IN "
                                   "(SELECT key FROM prefs WHERE typeof(key) = 'text');"
                                   "UPDATE prefs SET key = CAST(key AS TEXT) WHERE typeof(key) <> 'text';"
                                   "COMMIT;");
    if (error.empty()) {
        Log::Warning("Prefs: store " + PrefsFile::Quoted(path) + " held " + std::to_string(n) +
                     " key(s) stored as bytes, not text; they now read as text keys");
        return;
    }
    if (!sqlite3_get_autocommit(handle)) Exec(handle, "ROLLBACK");
    Log::Warning("Prefs: store " + PrefsFile::Quoted(path) + " holds " + std::to_string(n) +
                 " key(s) stored as bytes, not text, that cannot be mended (" + error + "); they are ignored");
}

void Prefs::Close(bool keepWal) {
    selectStmt.reset();
    upsertStmt.reset();
    deleteStmt.reset();
    deleteAllStmt.reset();
    allStmt.reset();
    // A rejected file is left as it was found: no checkpoint folds its WAL into it.
    if (db && keepWal) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
}

void Prefs::FoldLog() {
    if (inMemory || readOnly || !db || !sqlite3_get_autocommit(db.get())) return;
    sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// The file at the path is no longer the one this store opened (deleted, or another put in its
// place): writing on would go to a file nobody will read, and this connection's log, which
// keeps its name, would be replayed into the newcomer. The log is folded into the old file and
// emptied, and the path is opened again.
void Prefs::ReopenIfReplaced() {
    if (inMemory || !db) return;
    struct stat st {};
    const bool present = ::stat(path.c_str(), &st) == 0;
    if (present && Identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)} == identity) return;
    sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    Close(/*keepWal=*/true);
    Log::Warning("Prefs: store " + PrefsFile::Quoted(path) + " was " + (present ? "replaced" : "deleted") +
                 " while in use; opening it again");
    OpenWithRecovery();
}

// --- reading -------------------------------------------------------------------------------

// One looked-up row, read out before the statement is reset.
struct Prefs::Row {
    int type = -1;
    int intValue = 0;
    float floatValue = 0;
    std::string text;
    bool valid = false;  // the value fits the row's type
};

int Prefs::GetInt(const std::string& key, int def) const {
    Row row;
    return Lookup(key, row) && row.valid && row.type == static_cast<int>(Entry::Type::Int) ? row.intValue : def;
}

float Prefs::GetFloat(const std::string& key, float def) const {
    Row row;
    return Lookup(key, row) && row.valid && row.type == static_cast<int>(Entry::Type::Float) ? row.floatValue : def;
}

std::string Prefs::GetString(const std::string& key, std::string def) const {
    Row row;
    if (Lookup(key, row) && row.valid && row.type == static_cast<int>(Entry::Type::String)) return std::move(row.text);
    return def;
}

bool Prefs::HasKey(const std::string& key) const {
    Row row;
    return Lookup(key, row);
}

bool Prefs::Lookup(const std::string& key, Row& row) const {
    sqlite3_stmt* stmt = selectStmt.get();
    if (!stmt) return false;
    // Reset before returning: a statement left active would hold the read transaction open and
    // keep the next write's autocommit from committing.
    StatementUse use(stmt);
    BindText(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        row.type = ColumnType(stmt, 0);
        if (row.type == static_cast<int>(Entry::Type::Int)) {
            row.valid = ColumnInt(stmt, 1, row.intValue);
        } else if (row.type == static_cast<int>(Entry::Type::Float)) {
            row.valid = ColumnFloat(stmt, 1, row.floatValue);
        } else if (row.type == static_cast<int>(Entry::Type::String)) {
            row.valid = sqlite3_column_type(stmt, 1) == SQLITE_TEXT;
            if (row.valid) row.text = ColumnString(stmt, 1);
        }
        return true;
    }
    if (rc != SQLITE_DONE)
        Log::Error("Prefs: cannot read key " + PrefsFile::Quoted(key) + " from store " + PrefsFile::Quoted(path) + ": " +
                   sqlite3_errmsg(db.get()));
    return false;
}

std::vector<Prefs::Entry> Prefs::All() const {
    std::vector<Entry> entries;
    sqlite3_stmt* stmt = allStmt.get();
    if (!stmt) return entries;
    StatementUse use(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Entry entry{ColumnString(stmt, 0), Entry::Type::Int, {}};
        const int type = ColumnType(stmt, 1);
        int i = 0;
        float f = 0;
        if (type == static_cast<int>(Entry::Type::Int) && ColumnInt(stmt, 2, i)) {
            entry.text = std::to_string(i);
        } else if (type == static_cast<int>(Entry::Type::Float) && ColumnFloat(stmt, 2, f)) {
            entry.type = Entry::Type::Float;
            entry.text = FloatText(f);
        } else if (type == static_cast<int>(Entry::Type::String) && sqlite3_column_type(stmt, 2) == SQLITE_TEXT) {
            entry.type = Entry::Type::String;
            entry.text = ColumnString(stmt, 2);
        } else {
            continue;  // a row no getter would return
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) Log::Error("Prefs: cannot list store " + PrefsFile::Quoted(path) + ": " + sqlite3_errmsg(db.get()));
    return entries;
}

// --- writing -------------------------------------------------------------------------------

void Prefs::SetInt(const std::string& key, int value) {
    if (batchDepth == 0) {
        ReopenIfReplaced();
        RetryTheFile(false);
    }
    Dirty(key);
    if (upsertStmt) sqlite3_bind_int(upsertStmt.get(), 3, value);
    Write(key, TYPE_INT);
}

void Prefs::SetFloat(const std::string& key, float value) {
    if (batchDepth == 0) {
        ReopenIfReplaced();
        RetryTheFile(false);
    }
    Dirty(key);
    if (upsertStmt) sqlite3_bind_int64(upsertStmt.get(), 3, std::bit_cast<uint32_t>(value));
    Write(key, TYPE_FLOAT);
}

void Prefs::SetString(const std::string& key, std::string_view value) {
    if (batchDepth == 0) {
        ReopenIfReplaced();
        RetryTheFile(false);
    }
    Dirty(key);
    if (upsertStmt && !BindText(upsertStmt.get(), 3, value)) {
        Log::Error("Prefs: cannot write key " + PrefsFile::Quoted(key) + " to store " + PrefsFile::Quoted(path) + ": " +
                   sqlite3_errmsg(db.get()));
        sqlite3_clear_bindings(upsertStmt.get());
        if (batchDepth > 0) batchFailed = true;
        else WriteDone(false);
        return;
    }
    Write(key, TYPE_STRING);
}

void Prefs::Write(const std::string& key, const char* type) {
    sqlite3_stmt* stmt = upsertStmt.get();
    if (stmt) {
        BindText(stmt, 1, key);
        BindText(stmt, 2, type);
    }
    Run(stmt, "write key " + PrefsFile::Quoted(key));
}

void Prefs::DeleteKey(const std::string& key) {
    if (batchDepth == 0) {
        ReopenIfReplaced();
        RetryTheFile(false);
    }
    Dirty(key);
    sqlite3_stmt* stmt = deleteStmt.get();
    if (stmt) BindText(stmt, 1, key);
    Run(stmt, "delete key " + PrefsFile::Quoted(key));
}

void Prefs::DeleteAll() {
    if (batchDepth == 0) {
        ReopenIfReplaced();
        RetryTheFile(false);
    }
    if (retryFile) dirtyAll = true;
    Run(deleteAllStmt.get(), "delete all keys");
}

void Prefs::Run(sqlite3_stmt* stmt, const std::string& what) {
    std::string error;
    if (!stmt) {
        error = "the store could not be opened";
    } else if (readOnly) {
        error = "the store is open read-only";
    } else if (batchDepth > 0 && (batchFailed || !batchOpen)) {
        // The batch fails as a whole (it could not begin, or one of its writes failed): its
        // failure has been logged once, and no write of it is committed on its own.
        sqlite3_clear_bindings(stmt);
        return;
    } else {
        // Autocommit outside a batch: the step is the whole transaction; SQLITE_DONE means it
        // is committed.
        if (sqlite3_step(stmt) != SQLITE_DONE) error = sqlite3_errmsg(db.get());
    }
    if (stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (!error.empty())
        Log::Error("Prefs: cannot " + what + " in store " + PrefsFile::Quoted(path) + ": " + error +
                   (batchDepth > 0 ? "; none of the writes of its batch are saved" : ""));
    if (batchDepth > 0) {
        if (!error.empty()) batchFailed = true;
    } else {
        WriteDone(error.empty());
    }
}

void Prefs::WriteDone(bool ok) {
    lastWriteFailed = !ok;
    if (!ok) ++failedWrites;
}

Prefs::Transaction::Transaction(Prefs& p, Durability durability)
    : prefs(p), uncaught(std::uncaught_exceptions()) {
    prefs.Begin(durability);
}

Prefs::Transaction::~Transaction() { prefs.End(std::uncaught_exceptions() <= uncaught); }

void Prefs::Begin(Durability wanted) {
    if (batchDepth > 0) {
        ++batchDepth;
        if (wanted == Durability::PowerLoss) batchSynced = true;
        return;
    }
    ReopenIfReplaced();
    RetryTheFile(wanted == Durability::PowerLoss);
    batchDepth = 1;
    batchSynced = wanted == Durability::PowerLoss;
    batchFailed = false;
    batchOpen = false;
    batchFullSync = false;
    if (!db || readOnly) {
        batchFailed = true;
        Log::Error("Prefs: cannot write a batch to store " + PrefsFile::Quoted(path) + ": " +
                   (readOnly ? "the store is open read-only" : "the store could not be opened") +
                   "; none of its writes are saved");
        return;
    }
    // SQLite takes the sync level only outside a transaction: FULL now, for this one commit.
    if (batchSynced && durability != Durability::PowerLoss && !inMemory)
        batchFullSync = Exec(db.get(), "PRAGMA synchronous = FULL").empty();
    // IMMEDIATE takes the write lock now: what the batch reads, no other process changes.
    const std::string error = Exec(db.get(), "BEGIN IMMEDIATE");
    if (error.empty()) {
        batchOpen = true;
        return;
    }
    if (!sqlite3_get_autocommit(db.get())) Exec(db.get(), "ROLLBACK");
    if (batchFullSync) Exec(db.get(), "PRAGMA synchronous = NORMAL");
    batchFullSync = false;
    batchFailed = true;
    Log::Error("Prefs: cannot start a batch of writes in store " + PrefsFile::Quoted(path) + " (" + error +
               "); none of its writes are saved");
}

void Prefs::End(bool commit) {
    if (batchDepth == 0 || --batchDepth > 0) return;
    if (!batchOpen) {
        batchFailed = false;
        WriteDone(false);
        return;
    }
    batchOpen = false;
    sqlite3* handle = db.get();
    bool ok = commit && !batchFailed;
    // The header page goes into the log with the batch, carrying the store's id (see CheckStoreId).
    if (ok && batchSynced && storeId != 0 && !inMemory)
        Exec(handle, ("PRAGMA application_id = " + std::to_string(static_cast<int32_t>(storeId))).c_str());
    commitUncertain = false;
    if (ok) {
        const std::string error = Exec(handle, "COMMIT");
        if (!error.empty()) {
            ok = false;
            // An I/O error on the commit (its write or its sync) leaves the batch's log frames
            // written or not: the kernel's word decides, and a later open may find them. Say so,
            // rather than "none saved", and let the caller keep what it must not lose.
            commitUncertain = (sqlite3_extended_errcode(handle) & 0xff) == SQLITE_IOERR;
            Log::Error("Prefs: cannot commit a batch of writes to store " + PrefsFile::Quoted(path) + " (" + error +
                       (commitUncertain ? "); the disk did not confirm it: it may or may not be in the file"
                                        : "); none of them are saved"));
        }
    }
    if (!sqlite3_get_autocommit(handle)) Exec(handle, "ROLLBACK");
    if (batchFullSync) {
        Exec(handle, "PRAGMA synchronous = NORMAL");
    } else if (ok && batchSynced && durability != Durability::PowerLoss && !inMemory) {
        // An inner scope asked for a synced commit after the batch had begun: a full
        // checkpoint syncs the log and the file instead.
        Exec(handle, "PRAGMA wal_checkpoint(FULL)");
    }
    batchFullSync = false;
    batchFailed = false;
    WriteDone(ok);
}

}  // namespace engine

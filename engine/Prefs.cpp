#include "engine/Prefs.h"

#include <sqlite3.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The one table of a store. Never edit this text: the open check compares a file's schema with
// it character for character, so a change needs a migration (and a new user_version).
// The CHECK keeps every row readable by its type; PRAGMA integrity_check verifies it at open.
constexpr const char* SCHEMA_SQL =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL, "
    "CHECK ((type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 'float' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"
    " OR (type = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID";
constexpr int SCHEMA_VERSION = 1;

constexpr const char* TYPE_INT = "int";
constexpr const char* TYPE_FLOAT = "float";
constexpr const char* TYPE_STRING = "string";

// Errors that say nothing about the file's content: the store is kept where it is.
bool IsTransient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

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

// Renames the store at path, with its -wal and -shm files, to the first free
// "<path>.corrupt-<n>" (rename() would replace an older one). Returns "" or what went wrong;
// aside is set as soon as the store file itself has moved.
std::string MoveAside(const std::string& path, std::string& aside) {
    std::string candidate;
    for (int n = 1; n < 100000 && candidate.empty(); ++n) {
        candidate = path + ".corrupt-" + std::to_string(n);
        if (Exists(candidate) || Exists(candidate + "-wal") || Exists(candidate + "-shm")) candidate.clear();
    }
    if (candidate.empty()) return "no free name";
    std::error_code ec;
    fs::rename(path, candidate, ec);
    if (ec) return ec.message();
    aside = candidate;
    // A stale WAL next to a fresh store would be replayed into it, so it goes along.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (!Exists(path + suffix)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) return std::string("cannot move its ") + suffix + " file: " + ec.message();
    }
    return {};
}

}  // namespace

void Prefs::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void Prefs::StmtFinalize::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

Prefs::Prefs(std::string path_, Durability durability_) : path(std::move(path_)), durability(durability_) {
    OpenWithRecovery();
}

Prefs::~Prefs() = default;

void Prefs::OpenWithRecovery() {
    const std::string where = Quoted(path);
    const std::string fallback = "; using an in-memory store, nothing will be saved";

    auto fallBack = [&](const std::string& line) {
        inMemory = true;
        bool ignored = false;
        const std::string memoryError = Open(":memory:", ignored);
        Log::Error(memoryError.empty() ? line : line + " (in-memory store failed too: " + memoryError + ")");
    };

    if (path.empty() || path == ":memory:") {
        inMemory = true;
        bool ignored = false;
        const std::string error = Open(":memory:", ignored);
        if (!error.empty()) Log::Error("Prefs: cannot create an in-memory store: " + error);
        return;
    }

    bool corrupt = false;
    const std::string error = Open(path, corrupt);
    if (error.empty()) return;
    Close(/*keepWal=*/true);

    if (!corrupt || !Exists(path)) {
        fallBack("Prefs: cannot open store " + where + " (" + error + ")" + fallback);
        return;
    }

    const std::string bad = "Prefs: store " + where + " is unreadable or corrupt (" + error + ")";
    std::string aside;
    const std::string moveError = MoveAside(path, aside);
    movedAsidePath = aside;
    if (!moveError.empty()) {
        fallBack(bad + (aside.empty() ? " and cannot be moved aside: " : "; moved it aside to " + Quoted(aside) + " but ") +
                 moveError + fallback);
        return;
    }

    bool freshCorrupt = false;
    const std::string freshError = Open(path, freshCorrupt);
    if (!freshError.empty()) {
        Close(/*keepWal=*/true);
        fallBack(bad + "; moved it aside to " + Quoted(aside) + " but cannot create a fresh store (" + freshError +
                 ")" + fallback);
        return;
    }
    Log::Error(bad + "; moved it aside to " + Quoted(aside) + " and started an empty store");
}

std::string Prefs::Open(const std::string& file, bool& corrupt) {
    corrupt = false;
    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    if (!raw) return "out of memory";
    sqlite3* handle = db.get();
    auto failure = [&](int rc) {
        // A damaged file can make SQLite ask for absurd amounts of memory (a store of a few KB
        // needs next to none). When memory is plainly there, the file is at fault and is moved
        // aside; otherwise it is kept, as after any other lack of memory.
        if ((rc & 0xff) == SQLITE_NOMEM && MemoryToSpare()) {
            corrupt = true;
            return std::string("SQLite ran out of memory on the file's content");
        }
        corrupt = !IsTransient(rc);
        const std::string message = sqlite3_errmsg(handle);
        return message.empty() ? std::string(sqlite3_errstr(rc)) : message;
    };
    if (openRc != SQLITE_OK) return failure(openRc);

    sqlite3_extended_result_codes(handle, 1);
    // The file comes from outside: no schema-defined functions run, no writes to the schema.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Another copy of the game writing the same store waits its turn instead of failing.
    sqlite3_busy_timeout(handle, 2000);

    if (sqlite3_db_readonly(handle, "main") == 1) {
        corrupt = false;
        return "the file is read-only";
    }

    auto prepare = [&](const char* sql, Statement& out) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        return rc;
    };

    // Full page walk, constraint check included; "ok" as the only row means healthy. Not
    // quick_check: it misses keys out of order, and a lookup (and the upsert's conflict test)
    // would then miss a key that is there. Both take about 0.3 ms on a store of 500 keys.
    {
        Statement check;
        int rc = prepare("PRAGMA integrity_check", check);
        if (rc != SQLITE_OK) return failure(rc);
        std::string problem;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            const std::string line = ColumnString(check.get(), 0);
            if (line != "ok" && problem.empty()) problem = line;
        }
        if (rc != SQLITE_DONE) return failure(rc);
        if (!problem.empty()) {
            corrupt = true;
            return "integrity check: " + problem;
        }
    }
    // The check has read the file's header, which can make a writable file read-only: a format
    // version above any SQLite writes (a damaged byte, in practice). Every write would then fail
    // on every start, so such a file counts as damaged.
    if (sqlite3_db_readonly(handle, "main") == 1) {
        corrupt = true;
        return "its header names an unknown file format version, which SQLite only reads";
    }

    // A fresh file gets the schema; anything else must be exactly our table at our version.
    {
        Statement objects;
        int rc = prepare("SELECT type, name, sql FROM sqlite_schema", objects);
        if (rc != SQLITE_OK) return failure(rc);
        int count = 0;
        bool ours = false;
        while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
            ++count;
            ours = ColumnString(objects.get(), 0) == "table" && ColumnString(objects.get(), 1) == "prefs" &&
                   ColumnString(objects.get(), 2) == SCHEMA_SQL;
        }
        if (rc != SQLITE_DONE) return failure(rc);

        Statement version;
        rc = prepare("PRAGMA user_version", version);
        if (rc != SQLITE_OK) return failure(rc);
        rc = sqlite3_step(version.get());
        if (rc != SQLITE_ROW) return failure(rc);
        const sqlite3_int64 userVersion = sqlite3_column_int64(version.get(), 0);
        version.reset();

        if (count == 0 && userVersion == 0) {
            const std::string create = std::string("BEGIN IMMEDIATE; ") + SCHEMA_SQL + "; PRAGMA user_version = " +
                                       std::to_string(SCHEMA_VERSION) + "; COMMIT;";
            const std::string error = Exec(handle, create.c_str());
            if (!error.empty()) {
                corrupt = !IsTransient(sqlite3_extended_errcode(handle));
                Exec(handle, "ROLLBACK");
                return "cannot create the table: " + error;
            }
        } else if (count != 1 || !ours || userVersion != SCHEMA_VERSION) {
            corrupt = true;
            return "not a preference store: unexpected schema";
        }
    }

    // WAL: a commit is one append, readers never block the writer, a kill never tears a page.
    {
        Statement mode;
        int rc = prepare("PRAGMA journal_mode = WAL", mode);
        if (rc != SQLITE_OK) return failure(rc);
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return failure(rc);
        const std::string journal = ColumnString(mode.get(), 0);
        if (journal != "wal" && file != ":memory:")
            Log::Warning("Prefs: store " + Quoted(file) + " cannot use WAL journal mode, using " + journal);
    }
    const std::string syncError =
        Exec(handle, durability == Durability::PowerLoss ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    if (!syncError.empty()) return failure(sqlite3_extended_errcode(handle));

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
        {"SELECT key, type, value FROM prefs ORDER BY key", &allStmt},
    };
    for (const auto& s : statements) {
        const int rc = prepare(s.sql, *s.out);
        if (rc != SQLITE_OK) return failure(rc);
    }
    return {};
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
        Log::Error("Prefs: cannot read key " + Quoted(key) + " from store " + Quoted(path) + ": " +
                   sqlite3_errmsg(db.get()));
    return false;
}

void Prefs::SetInt(const std::string& key, int value) {
    if (upsertStmt) sqlite3_bind_int(upsertStmt.get(), 3, value);
    Write(key, TYPE_INT);
}

void Prefs::SetFloat(const std::string& key, float value) {
    if (upsertStmt) sqlite3_bind_int64(upsertStmt.get(), 3, std::bit_cast<uint32_t>(value));
    Write(key, TYPE_FLOAT);
}

void Prefs::SetString(const std::string& key, std::string_view value) {
    if (upsertStmt && !BindText(upsertStmt.get(), 3, value)) {
        Log::Error("Prefs: cannot write key " + Quoted(key) + " to store " + Quoted(path) + ": " +
                   sqlite3_errmsg(db.get()));
        sqlite3_clear_bindings(upsertStmt.get());
        ++failedWrites;
        return;
    }
    Write(key, TYPE_STRING);
}

void Prefs::Write(const std::string& key, const char* type) {
    sqlite3_stmt* stmt = upsertStmt.get();
    if (!stmt) {
        ++failedWrites;
        return;
    }
    BindText(stmt, 1, key);
    BindText(stmt, 2, type);
    Run(stmt, "write key " + Quoted(key));
}

void Prefs::DeleteKey(const std::string& key) {
    sqlite3_stmt* stmt = deleteStmt.get();
    if (!stmt) return;
    BindText(stmt, 1, key);
    Run(stmt, "delete key " + Quoted(key));
}

void Prefs::DeleteAll() {
    if (deleteAllStmt) Run(deleteAllStmt.get(), "delete all keys");
}

void Prefs::Run(sqlite3_stmt* stmt, const std::string& what) {
    // Autocommit: the step is the whole transaction; SQLITE_DONE means it is committed.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        Log::Error("Prefs: cannot " + what + " in store " + Quoted(path) + ": " + sqlite3_errmsg(db.get()));
        ++failedWrites;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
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
    if (rc != SQLITE_DONE) Log::Error("Prefs: cannot list store " + Quoted(path) + ": " + sqlite3_errmsg(db.get()));
    return entries;
}

}  // namespace engine

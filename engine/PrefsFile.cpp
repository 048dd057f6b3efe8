/*
 * Opens, examines and relocates an SQLite store as a file, reporting trouble through strings and
 * result codes. For reading, the path is resolved through symlinks, its side files are vetted, and
 * the connection goes either to the file itself or, when a log lies beside it, to a copy in a
 * TempFolder that must outlive the opening. A line from the integrity check can be passed on for
 * its error code, and that code classified as transient or not, before a caller decides to move
 * the store. OpenLock is separate: nothing here takes it, so callers hold it around judging and
 * moving.
 */
#include "engine/PrefsFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A line of the integrity check about a row that breaks its table's rules (its CHECK or NOT
// NULL), not about the file's structure: such a row is set aside, the file is not damaged.
bool IsRowRuleLine(const std::string& line) {
    // rfind with position 0 tests the prefix only. The match rests on SQLite's wording: a line
    // phrased in another way counts as damage.
    return line.rfind("CHECK constraint failed in ", 0) == 0 || line.rfind("NULL value in ", 0) == 0;
}

}  // namespace

bool PrefsFile::IsTransient(int rc) {
    // Extended codes keep the primary code in the low byte, so 8458 (33 * 256 + 10) is judged as
    // 10, SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_PROTOCOL:
        case SQLITE_AUTH:
        case SQLITE_NOLFS:
        case SQLITE_NOTFOUND:
            return true;
        // SQLITE_OK and SQLITE_DONE land here too, so false alone does not mean the file is
        // damaged.
        default:
            return false;
    }
}

bool PrefsFile::Exists(const fs::path& p) {
    std::error_code ec;
    // Any other failure to look, such as a folder that may not be searched, also gives false.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string PrefsFile::Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string PrefsFile::NotAStoreFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

std::string PrefsFile::SideFileProblem(const std::string& path) {
    std::error_code ec;
    std::vector<std::string> bases{path};
    const fs::path real = fs::exists(path, ec) ? fs::canonical(path, ec) : fs::path();
    // The second base is added only when resolving changed the path, so a plain file's side files
    // are looked at once.
    if (!ec && !real.empty() && real.string() != path) bases.push_back(real.string());
    for (const std::string& base : bases)
        for (const char* suffix : {"-wal", "-shm", "-journal", ".lock"}) {
            struct stat st {};
            const std::string side = base + suffix;
            // lstat() sees the link itself. For a link, the next stat() overwrites st with its
            // target, so the type test below judges what an open would reach.
            if (::lstat(side.c_str(), &st) != 0) continue;
            if (S_ISLNK(st.st_mode) && ::stat(side.c_str(), &st) != 0) continue;  // a dangling link makes nothing
            if (!S_ISREG(st.st_mode)) return Quoted(side) + " is " + NotAStoreFile(side);
        }
    return {};
}

PrefsFile::OpenLock::OpenLock(const std::string& path, int waitMs) {
    // O_NOFOLLOW makes a symlink in the lock's place fail instead of creating or locking a file
    // elsewhere. O_CLOEXEC matters because a flock lives as long as any copy of its descriptor: a
    // program started meanwhile would otherwise keep the lock after the destructor.
    fd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return;
    // Tries first and sleeps after, so waitMs 0 still makes one attempt; 25 makes four, at 0, 10,
    // 20 and 30 ms. Only the sleeps are counted, not the real time.
    for (int waited = 0;; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
        // Locking itself failed, which is not a timeout: timedOut stays false and the caller goes
        // on without the lock.
        if (errno != EWOULDBLOCK && errno != EINTR) return;
        if (waited >= waitMs) break;
        ::usleep(10000);
    }
    timedOut = true;
}

PrefsFile::OpenLock::~OpenLock() {
    if (fd >= 0) ::close(fd);  // releases the lock
}

PrefsFile::TempFolder::~TempFolder() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
}

bool PrefsFile::TempFolder::Make() {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) return false;
    SweepStale(temp);
    // The process id in the name is what SweepStale() reads back. mkdtemp() replaces the X's in
    // place, hence the mutable string. Call Make() again only after Remove(), since dir tracks one
    // folder.
    std::string pattern = (temp / ("varrow-store-" + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return false;
    dir = pattern;
    return true;
}

void PrefsFile::TempFolder::Remove() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
    // With dir empty the destructor has nothing left to delete.
    dir.clear();
}

// A copy left by a reader that was killed before it could remove it: its process is gone.
void PrefsFile::TempFolder::SweepStale(const fs::path& temp) {
    std::error_code ec;
    for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        constexpr std::string_view PREFIX = "varrow-store-";
        if (name.rfind(PREFIX, 0) != 0) continue;
        // strtol() stops at the dash after the number: "varrow-store-4711-a1B2c3" gives 4711.
        const long pid = std::strtol(name.c_str() + PREFIX.size(), nullptr, 10);
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; EPERM means it runs under another user, and its folder stays. Zero and negative
        // ids must not reach kill(), where they address process groups; such names are left alone.
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
            std::error_code removeError;
            if (pid > 0) fs::remove_all(it->path(), removeError);
        }
    }
}

std::string PrefsFile::FileUri(const fs::path& file) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // The bytes must be unsigned: a negative char is undefined for isalnum() and would index HEX
    // below its start. A space becomes "%20", and '?' becomes "%3F", so it cannot start the URI's
    // query.
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    return uri;
}

void PrefsFile::ConfigureConnection(sqlite3* handle) {
    sqlite3_extended_result_codes(handle, 1);
    // The file comes from outside: no schema-defined functions run, no writes to the schema.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Another copy of the game writing the same store waits its turn instead of failing.
    sqlite3_busy_timeout(handle, 2000);
}

sqlite3* PrefsFile::OpenForReading(const std::string& path, TempFolder& temp, std::string& error) {
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);  // SQLite puts the log beside a symlink's target
    if (ec) {
        error = ec.message();
        return nullptr;
    }
    std::string uri;
    // Checked on the resolved path, before the test for a log and any copying: copying from a FIFO
    // could block.
    if (const std::string side = SideFileProblem(real.string()); !side.empty()) {
        error = side + ", not a store's side file";
        return nullptr;
    }
    if (!Exists(real.string() + "-wal")) {
        uri = FileUri(real) + "?mode=ro&immutable=1";
    } else {
        if (!temp.Make()) {
            error = "cannot make a temporary folder to read it in";
            return nullptr;
        }
        const fs::path copy = temp.Path() / "store";
        fs::copy_file(real, copy, ec);
        // The copied log must bear the copy's name plus "-wal", because that is how SQLite finds
        // it. One ec serves both steps: a failed first copy skips the second.
        if (!ec) fs::copy_file(real.string() + "-wal", copy.string() + "-wal", ec);
        if (ec) {
            error = "cannot copy it to read it: " + ec.message();
            return nullptr;
        }
        uri = FileUri(copy) + "?mode=ro";
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and must be closed.
        // It is null when memory ran out; closing null does nothing.
        error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        sqlite3_close_v2(raw);
        return nullptr;
    }
    ConfigureConnection(raw);
    // Closing never folds the log into the file.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return raw;
}


int PrefsFile::IntegrityCheck(sqlite3* db, std::string& problem, bool* onlyRowRules) {
    // Stays true when there are no problem lines or the check cannot start, so it means something
    // only together with problem and the returned code.
    if (onlyRowRules) *onlyRowRules = true;
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(check);
        return rc;
    }
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string line = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(check, 0))) : std::string();
        // Rows are read to the end even after problem is set, because a later line about the
        // structure must still clear the flag. problem must be empty on entry, or the first bad
        // line is not recorded.
        if (line != "ok" && onlyRowRules && !IsRowRuleLine(line)) *onlyRowRules = false;
        if (line != "ok" && problem.empty()) {
            problem = line;  // on one log line: SQLite's own text may hold line breaks
            std::replace(problem.begin(), problem.end(), '\n', ' ');
        }
    }
    sqlite3_finalize(check);
    return rc;
}

int PrefsFile::IntegrityErrorCode(const std::string& line) {
    const std::string marker = "error code=";
    const auto at = line.find(marker);
    if (at == std::string::npos) return 0;
    int code = 0;
    const char* begin = line.data() + at + marker.size();
    const auto [end, ec] = std::from_chars(begin, line.data() + line.size(), code);
    // Text without digits after the marker, or a number too large for int, gives 0, the same as no
    // marker.
    return ec == std::errc() && end != begin ? code : 0;
}

uint32_t PrefsFile::HeaderStoreId(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char bytes[4] = {};
    // A file that ends before byte 72 gives a short read and therefore 0.
    const bool read = ::pread(fd, bytes, sizeof bytes, 68) == static_cast<ssize_t>(sizeof bytes);
    ::close(fd);
    // Big-endian: bytes 00 00 01 02 give 258. The widening to uint32_t comes before the shift, as
    // a top byte of 0x80 or more would overflow int.
    return read ? (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3] : 0;
}

std::string PrefsFile::MoveAside(const std::string& path, std::string& aside) {
    std::string candidate;
    for (int n = 1; n < 100000 && candidate.empty(); ++n) {
        candidate = path + ".corrupt-" + std::to_string(n);
        // A number is free only if all three names are: a leftover ".corrupt-1-wal" alone pushes
        // the store on to ".corrupt-2", so no old log is paired with it or overwritten.
        if (Exists(candidate) || Exists(candidate + "-wal") || Exists(candidate + "-shm")) candidate.clear();
    }
    if (candidate.empty()) return "no free name";
    std::error_code ec;
    // The store moves first, so a failure here leaves everything in place. A later failure on a
    // side file does not move the store back.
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

}  // namespace engine

#pragma once
// The life of a store's file on disk, apart from the values in it: what may be opened, the lock
// that makes one process at a time judge and move it, the damage verdicts of the integrity check,
// moving a damaged file aside, the store id in its header, and the read-only copy tools read.
// Engine-internal: Prefs uses it, and tests of the file's life may include it.
//
// Promises kept here: only a regular file is ever moved (a symlink moves itself, never its
// target); side files that are not regular files are refused before SQLite opens the store; an
// I/O error is transient wherever it shows up, the integrity check included.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class PrefsFile {
public:
    // How long an open waits for another process that is opening (or moving aside) the store, ms.
    static constexpr int LOCK_WAIT_MS = 10000;

    // An exclusive lock on "<path>.lock", held for the object's life: only one process at a time
    // opens the store, so only one ever judges it damaged and moves it aside. Where the lock file
    // cannot be made (a folder we may not write to) nothing there can be moved either, and the
    // open goes ahead without it. The file stays: removing it would let a waiter lock a deleted
    // inode.
    class OpenLock {
    public:
        // Waits up to waitMs for the lock; TimedOut() says when another process kept it.
        explicit OpenLock(const std::string& path, int waitMs = LOCK_WAIT_MS);
        ~OpenLock();
        OpenLock(const OpenLock&) = delete;
        OpenLock& operator=(const OpenLock&) = delete;
        bool TimedOut() const { return timedOut; }

    private:
        int fd = -1;
        bool timedOut = false;
    };

    // A scratch folder in temp, removed with the object (and any left by a killed process).
    class TempFolder {
    public:
        ~TempFolder();
        TempFolder() = default;
        TempFolder(const TempFolder&) = delete;
        TempFolder& operator=(const TempFolder&) = delete;
        // False when no folder can be made in temp.
        bool Make();
        // Removes the folder now (its files stay readable through the handles already open on them).
        void Remove();
        // Empty until Make() and after Remove().
        const std::filesystem::path& Path() const { return dir; }

    private:
        static void SweepStale(const std::filesystem::path& temp);
        std::filesystem::path dir;
    };

    // SQLite result codes that say nothing about the file's content: the store is kept exactly
    // where it is.
    static bool IsTransient(int rc);
    // True when anything (a dangling symlink too) is at p.
    static bool Exists(const std::filesystem::path& p);
    // A path as the store's lines name it: in double quotes.
    static std::string Quoted(std::string_view text);
    // "" when path is absent or a regular file (a symlink is judged by its target); else what it
    // is ("a folder", "a FIFO"...). Only a regular file can be a store, and only one is ever moved.
    static std::string NotAStoreFile(const std::string& path);
    // "" when the side files ("-wal", "-shm", "-journal", ".lock", beside the path and beside a
    // symlink's target) are absent or regular; else one phrase naming the first at fault. A FIFO
    // would block SQLite's open for ever, a folder would be misread.
    static std::string SideFileProblem(const std::string& path);
    // A file name as an SQLite URI ("file:" and the path, percent-encoded).
    static std::string FileUri(const std::filesystem::path& file);
    // Extended result codes, no schema-defined functions, no schema writes, a 2 s busy wait.
    static void ConfigureConnection(sqlite3* handle);
    // A read-only connection to the store at path that creates and changes nothing there: with no
    // log beside the file it is read as it is (immutable: no lock, no -shm); with a log (a running
    // or killed game's) the file and its log are read from a copy in temp, which temp owns.
    // The caller closes it. nullptr, with error set to why, when it cannot be opened.
    static sqlite3* OpenForReading(const std::string& path, TempFolder& temp, std::string& error);
    // Runs the full integrity check on db; problem gets the first line that is not "ok" (on one
    // line), onlyRowRules whether every such line is about a row breaking its table's rule (a row
    // to set aside, not damage). Returns the step's final code (SQLITE_DONE when it ran to its end).
    static int IntegrityCheck(sqlite3* db, std::string& problem, bool* onlyRowRules = nullptr);
    // The SQLite result code a line of the integrity check names ("... error code=8458"), or 0.
    static int IntegrityErrorCode(const std::string& line);
    // The store's id as its file holds it, read from the header bytes themselves (before SQLite
    // applies a log over them); 0 when the file has none or cannot be read.
    static uint32_t HeaderStoreId(const std::string& file);
    // Renames the store at path, with its -wal and -shm files, to the first free
    // "<path>.corrupt-<n>" (rename() would replace an older one). Returns "" or what went wrong;
    // aside is set as soon as the store file itself has moved.
    static std::string MoveAside(const std::string& path, std::string& aside);
};

}  // namespace engine

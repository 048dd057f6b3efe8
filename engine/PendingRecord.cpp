/*
 * Keeps a small list of id and text records in a file beside a store, by rewriting the whole file
 * on each change. Add and Remove take the lock, load the list through Read, change it in memory
 * and hand it to Rewrite, which replaces the file. Read takes no lock itself, so both callers hold
 * it across the whole read, change and write. Errors come back as text, with an empty string for
 * success.
 */
#include "engine/PendingRecord.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Read compares the first line with this exactly, so a changed header makes existing lists count
// as foreign, and Add then refuses to replace them.
constexpr const char* HEADER = "varrow-pending 1";
constexpr int LOCK_WAIT_MS = 5000;

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// The store's open lock, held while the list changes; released when the object goes.
class ListLock {
public:
    explicit ListLock(const std::string& storePath) {
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding
        // the lock on. O_NOFOLLOW refuses a symbolic link at the lock's name.
        fd = ::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) return;  // a folder no lock can be made in: nothing else can be made there either
        // Tries every 10 ms, so 5000 / 10 = 500 attempts before giving up.
        for (int waited = 0; waited < LOCK_WAIT_MS; waited += 10) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) return;
            ::usleep(10000);
        }
        timedOut = true;
    }
    ~ListLock() {
        // Closing the descriptor drops the flock. The lock file itself stays: if it were unlinked,
        // two processes could each lock a different file of that name.
        if (fd >= 0) ::close(fd);
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    bool TimedOut() const { return timedOut; }

private:
    int fd = -1;
    bool timedOut = false;
};

// "" when path is absent or a regular file, else what it is.
std::string NotARegularFile(const std::string& path) {
    struct stat st {};
    // lstat looks at a symbolic link itself, not its target, so a link is reported as not regular.
    if (::lstat(path.c_str(), &st) != 0) return {};
    return S_ISREG(st.st_mode) ? std::string() : "'" + path + "' is not a regular file";
}

// write may take only part of the text: of 10 bytes it may accept 4, and the next round offers the
// other 6.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

PendingRecord::PendingRecord(const std::string& storePath_) : storePath(storePath_) {
    // An empty path marks a store without a file; Read, Add and Remove test it first.
    if (!storePath.empty() && storePath != ":memory:") path = storePath + ".pending";
}

std::vector<PendingRecord::Entry> PendingRecord::Read(std::string* problem) const {
    std::vector<Entry> entries;
    if (path.empty()) return entries;
    if (const std::string bad = NotARegularFile(path); !bad.empty()) {
        if (problem) *problem = bad;
        return entries;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT && problem) *problem = Errno("cannot read '" + path + "'");
        return entries;
    }
    std::string text;
    char buffer[4096];
    ssize_t n;
    // A pending list is a few lines; anything much larger is not one.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < (1u << 20)) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    size_t at = 0;
    bool first = true;
    int unreadable = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A last line without a line break still counts; at then becomes size + 1, which ends the
        // loop.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (first) {
            first = false;
            if (line != HEADER) {
                if (problem) *problem = "'" + path + "' is not a list of pending writes";
                return {};
            }
            continue;
        }
        // Only the first tab separates, so "g7", tab, "won" gives id "g7" and text "won". A line
        // starting with a tab has no id and is counted as unreadable.
        const auto tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            ++unreadable;
            continue;
        }
        entries.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    if (unreadable > 0 && problem) *problem = std::to_string(unreadable) + " line(s) of '" + path + "' cannot be read";
    return entries;
}

std::string PendingRecord::Add(const Entry& entry) {
    if (path.empty()) return "the store is in memory";
    if (entry.id.empty() || (entry.id + entry.text).find_first_of("\t\n") != std::string::npos)
        return "a record holds a tab or a line break";
    ListLock lock(storePath);
    if (lock.TimedOut()) return "'" + storePath + ".lock' stayed locked by another process";
    std::string problem;
    // The test below looks for words of Read's own message, so rewording that message there means
    // changing it here too.
    std::vector<Entry> entries = Read(&problem);
    // A file there that is not such a list (or not a file) is not ours to replace.
    if (!NotARegularFile(path).empty() || problem.find("is not a list") != std::string::npos) return problem;
    // A replaced record moves to the end of the list, and its id stays unique.
    std::erase_if(entries, [&](const Entry& e) { return e.id == entry.id; });
    entries.push_back(entry);
    return Rewrite(entries);
}

std::string PendingRecord::Remove(const std::string& id) {
    if (path.empty()) return {};
    ListLock lock(storePath);
    if (lock.TimedOut()) return "'" + storePath + ".lock' stayed locked by another process";
    std::vector<Entry> entries = Read();
    const size_t before = entries.size();
    std::erase_if(entries, [&](const Entry& e) { return e.id == id; });
    // Also the way out for a foreign file: Read returns nothing for it, so it is neither unlinked
    // nor rewritten.
    if (entries.size() == before) return {};
    if (entries.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Errno("cannot remove '" + path + "'");
        return {};
    }
    return Rewrite(entries);
}

std::string PendingRecord::Rewrite(const std::vector<Entry>& entries) {
    const std::string temp = path + ".new";
    if (const std::string bad = NotARegularFile(temp); !bad.empty()) return bad;
    std::string text = std::string(HEADER) + "\n";
    for (const Entry& e : entries) text += e.id + "\t" + e.text + "\n";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Errno("cannot write '" + temp + "'");
    // The content must reach the disk before the rename, or a power loss could leave the new name
    // on an incomplete file.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // The message is built now because close and unlink below may change errno.
    const std::string writeError = written ? "" : Errno("cannot write '" + temp + "'");
    if (::close(fd) != 0 && written) return Errno("cannot write '" + temp + "'");
    if (!written) {
        ::unlink(temp.c_str());
        return writeError;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = Errno("cannot rename '" + temp + "'");
        ::unlink(temp.c_str());
        return error;
    }
    // The rename is durable once the folder is synced.
    const std::string folder = fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here on the new list is already in place; an error means only that its survival of a
    // power loss is unconfirmed.
    if (dir < 0) return Errno("cannot sync the folder of '" + path + "'");
    const bool synced = ::fsync(dir) == 0;
    const std::string syncError = synced ? "" : Errno("cannot sync the folder of '" + path + "'");
    ::close(dir);
    return syncError;
}

}  // namespace engine

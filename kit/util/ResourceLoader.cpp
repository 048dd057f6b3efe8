/*
 * Does the path and file work behind the class's templates. Reading returns a whole text and lets
 * errors through to the caller. Saving runs PrepareTarget first, which builds the target path and
 * makes its folder, then WriteDocument, which replaces the target in one step. WriteDocument
 * reports failure by throwing, and SerializeObject catches that and hands it to LogSaveFailure.
 */
#include "kit/util/ResourceLoader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TypeName.h"

namespace com::tarnwick::plinth::util {

namespace fs = std::filesystem;

namespace {
// Takes the code as an argument because cleanup calls such as close and unlink can overwrite errno
// before the throw.
[[noreturn]] void ThrowErrno(int err, const std::string& what) {
    throw std::system_error(err, std::generic_category(), what);
}

// Writes all of text to fd; false with errno set on failure.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // One write may take only part of the text: if 4096 of 10000 bytes go out, the next round
        // starts at offset 4096 with 5904 left.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same range is tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

std::string ResourceLoader::JoinPath(std::string_view first, std::string_view second) {
    if (second.empty()) return std::string(first);
    // ("a", "b") and ("a/", "b") both give "a/b", while ("a", "/b") gives "/b".
    if (first.empty() || second.front() == '/') return std::string(second);
    std::string out(first);
    if (out.back() != '/') out += '/';
    out += second;
    return out;
}

std::string ResourceLoader::PersistentDataPath() { return engine::Engine::Current().PersistentDataPath(); }

std::string ResourceLoader::ResourceText(const std::string& fileName) {
    return engine::Engine::Current().resources().LoadText(fileName);
}

std::string ResourceLoader::FileText(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // A stream that fails to open need not set errno, so ENOENT stands in for 0.
    if (!in) ThrowErrno(errno ? errno : ENOENT, "cannot read the file '" + fileName + "'");
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) ThrowErrno(EIO, "cannot read the file '" + fileName + "'");
    return ss.str();
}

bool ResourceLoader::PrepareTarget(const std::optional<std::string>& folder, const std::string& fileName,
                                   std::string& target) {
    if (!folder) {
        target = fileName;
        return true;
    }
    std::string dir = *folder;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // Set before the folder is made, so that the failure log can name the target. An empty folder
    // leaves just fileName, as nullopt does.
    target = dir + fileName;
    if (dir.empty()) return true;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        // Keeps the system's own error if there is one; a path that exists but is no folder may
        // come without one.
        const std::error_code why = ec ? ec : std::make_error_code(std::errc::not_a_directory);
        LogSaveFailure(std::system_error(why, "cannot create the folder '" + dir + "'"), target);
        return false;
    }
    return true;
}

void ResourceLoader::WriteDocument(const pugi::xml_document& doc, const std::string& target) {
    // The document becomes text in memory first, so no file is touched until its full content is
    // known.
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();

    // The new text goes to a temporary file in the same folder, reaches the disk, and only then
    // replaces the target in one rename: a crash or a full disk never leaves a half-written file.
    const std::string temp = target + ".tmp-" + std::to_string(::getpid());
    // The process id in the name keeps two processes that save the same target out of each other's
    // temporary file. O_TRUNC drops any leftover content under that name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno(errno, "cannot write the file '" + target + "'");
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        ThrowErrno(err, "cannot write the file '" + target + "'");
    }
    // close can still report a delayed write error, so it is checked before the old target is
    // replaced.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        ThrowErrno(err, "cannot write the file '" + target + "'");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        ThrowErrno(err, "cannot replace the file '" + target + "'");
    }
    // Best effort: make the rename itself durable.
    const std::string dir = fs::path(target).parent_path().string();
    const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    engine::Log::Info("File Saved: " + target);
}

void ResourceLoader::LogSaveFailure(const std::exception& e, const std::string& target) {
    // typeid on the reference gives the thrown object's own type, such as std::system_error, not
    // std::exception.
    engine::Log::Info("Exception : " + engine::DottedTypeName(typeid(e)) + ": " + e.what() + "\n" +
                      "   at com.tarnwick.plinth.util.ResourceLoader.SerializeObject(" + target + ")");
}

}  // namespace com::tarnwick::plinth::util

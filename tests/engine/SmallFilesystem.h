#pragma once
// A tmpfs of a given size mounted for one test, to run the store on a disk that fills up or
// turns read-only. Mounting needs privileges a test machine may not grant; a test that needs
// one skips then, saying why (WhyNot()).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace prefs_test {

class SmallFilesystem {
public:
    SmallFilesystem(const std::filesystem::path& where, const char* options) : mountPoint(where) {
        std::filesystem::create_directories(where);
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0) {
            mounted = true;
        } else {
            why = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
        }
    }
    ~SmallFilesystem() {
        if (mounted) ::umount2(mountPoint.c_str(), MNT_DETACH);
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool Mounted() const { return mounted; }
    const std::string& WhyNot() const { return why; }
    bool MakeReadOnly() {
        return ::mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes a filler file until the filesystem has no byte left.
    void Fill() {
        const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string block(4096, 'x');
        for (size_t chunk : {size_t{4096}, size_t{1}})
            while (::write(fd, block.data(), chunk) == static_cast<ssize_t>(chunk)) {
            }
        ::close(fd);
    }
    void Free() { std::filesystem::remove(mountPoint / "filler"); }

private:
    std::filesystem::path mountPoint;
    bool mounted = false;
    std::string why;
};

}  // namespace prefs_test

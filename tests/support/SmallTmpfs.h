#pragma once
// A tmpfs of a few KiB mounted over a folder, to fill the disk under a
// writer. The mount lives in a mount namespace of the test process's own, so
// it is never seen outside and goes away with the process whatever happens.
// Mounting needs root with CAP_SYS_ADMIN; Failure() tells why it did not
// work, for the skip message.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class SmallTmpfs {
public:
    SmallTmpfs(const std::filesystem::path& dir, int kib) {
        std::filesystem::create_directories(dir);
        static const std::string ownNamespace = EnterOwnMountNamespace();
        if (!ownNamespace.empty()) {
            failure_ = ownNamespace;
            return;
        }
        const std::string options = "size=" + std::to_string(kib) + "k,mode=0700";
        if (mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            failure_ =
                "cannot mount a small tmpfs (needs root with CAP_SYS_ADMIN): " + std::string(std::strerror(errno));
            return;
        }
        dir_ = dir;
    }
    ~SmallTmpfs() {
        if (!dir_.empty()) umount2(dir_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    // Empty when the tmpfs is mounted.
    const std::string& Failure() const { return failure_; }

    // Fills the file system with one file until not one byte more fits.
    void Fill() const {
        const int fd = open(Filler().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::string block(4096, 'x');
        while (write(fd, block.data(), block.size()) > 0) {}
        while (write(fd, "x", 1) > 0) {}
        close(fd);
    }
    void Free() const { std::filesystem::remove(Filler()); }

private:
    static std::string EnterOwnMountNamespace() {
        if (unshare(CLONE_NEWNS) != 0)
            return "cannot enter a mount namespace of its own (needs root with CAP_SYS_ADMIN): " +
                   std::string(std::strerror(errno));
        // Mounts made here must not spread back to the machine's namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "cannot make the mounts private: " + std::string(std::strerror(errno));
        return {};
    }
    std::filesystem::path Filler() const { return dir_ / "filler"; }

    std::filesystem::path dir_;
    std::string failure_;
};

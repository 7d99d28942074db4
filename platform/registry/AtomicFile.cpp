/*
 * Carries out the atomic replacement with POSIX calls. Replace resolves a symbolic link to the
 * file it names, creates an exclusive temporary beside it, gives it the old mode, then writes,
 * flushes and closes it, renames it over the target and flushes the folder. The first step that
 * fails is remembered and reported, and the temporary is unlinked so the old file stays.
 * RemoveLeftTemporaries finds leftover temporaries by the same name pattern that CreateTemporary
 * makes.
 */
#include "platform/registry/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>

namespace atomic_file {
namespace {

// Temporaries are "<name>.tmp-" and six letters or digits: a name nobody
// gives a copy of their own (as "<name>.backup"), which the clean-up of dead
// writers' temporaries would otherwise take.
const std::string kTemporaryInfix = ".tmp-";
constexpr int kTemporarySuffixLength = 6;
const char kTemporaryLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string Reason(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// The file a write of `path` replaces: the target of a symbolic link.
std::string Target(const std::string& path) {
    struct stat st {};
    // If it is not a link, or lstat fails, the path itself is the file to replace; a link that
    // realpath cannot resolve also falls back to the path.
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A bare name lies in the current folder, and a file directly under the root gets "/" as its
    // folder: "/x" gives "/".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a new temporary beside `target`; gives its descriptor and name.
int CreateTemporary(const std::string& target, mode_t mode, std::string& name) {
    // One generator per thread, seeded once, so threads writing at the same time do not share its
    // state.
    static thread_local std::mt19937 random{std::random_device{}()};
    // sizeof counts the terminating zero, so indexes 0 to sizeof - 2 cover exactly the letters and
    // digits.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kTemporaryLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + kTemporaryInfix;
        for (int i = 0; i < kTemporarySuffixLength; ++i) name += kTemporaryLetters[letter(random)];
        // O_EXCL fails if the name exists, so another writer's temporary is never opened. Only
        // EEXIST leads to a new name; any other error gives -1 with errno set, as do 100
        // collisions, which leave errno at EEXIST.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried. A write of 0 bytes is taken as a full disk, since
        // retrying it could loop forever.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the folder's entries (a rename, a removal) last. Folders that
// cannot be opened for reading, or file systems that cannot flush one, have
// nothing to flush.
bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be read counts as flushed; any other error in opening it fails.
    if (fd < 0) return errno == EACCES;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EBADF;
    // errno is saved so that close cannot overwrite the reason the caller reports.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool IsTemporaryLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsTemporaryName(const std::string& name, const std::string& base) {
    const std::string prefix = base + kTemporaryInfix;
    if (name.size() != prefix.size() + kTemporarySuffixLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i)
        if (!IsTemporaryLetter(name[i])) return false;
    return true;
}

}  // namespace

bool Replace(const std::string& path, const std::string& bytes, mode_t newMode, std::string& error) {
    const std::string target = Target(path);
    struct stat old {};
    // The old mode is read before writing so the replacement keeps it; for a new file, the newMode
    // given to open stands.
    const bool exists = ::stat(target.c_str(), &old) == 0;
    std::string temporary;
    const int fd = CreateTemporary(target, newMode, temporary);
    if (fd < 0) {
        error = Reason("cannot create a temporary file beside", target, errno);
        return false;
    }
    // The first step that fails, and why.
    const char* failed = nullptr;
    int failure = 0;
    // Only the first failure and its errno are kept, so a later close error does not hide the
    // cause.
    const auto fail = [&](const char* what) {
        if (failed) return;
        failed = what;
        failure = errno;
    };
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) fail("cannot give the old file's mode to");
    else if (!WriteAll(fd, bytes)) fail("cannot write");
    else if (::fdatasync(fd) != 0) fail("cannot flush to the disk");
    // close runs after any failure too, so the descriptor is always released; its failure also
    // stops the rename.
    if (::close(fd) != 0) fail("cannot close");
    // The rename is the single step that moves readers from the old file to the new one, and it is
    // skipped after any earlier failure.
    if (!failed && ::rename(temporary.c_str(), target.c_str()) != 0) fail("cannot rename over the old file");
    if (failed) {
        error = Reason(failed, temporary, failure) + " (the old file is kept)";
        ::unlink(temporary.c_str());
        return false;
    }
    const std::string folder = FolderOf(target);
    // The new file is already in place here, so a failed folder flush is reported but nothing is
    // undone.
    if (!SyncFolder(folder)) {
        error = Reason("replaced, but cannot flush to the disk the folder", folder, errno);
        return false;
    }
    return true;
}

// Names are matched against the base name of the resolved target, the name CreateTemporary
// extends; nothing happens if the folder cannot be opened.
void RemoveLeftTemporaries(const std::string& path) {
    const std::string target = Target(path);
    const std::string folder = FolderOf(target), base = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat st {};
        std::string full = folder;
        full += '/';
        full += name;
        // lstat and S_ISREG leave a matching link or folder alone. For the target /a/hive,
        // "hive.tmp-Ab3xY9" is removed, while "hive.tmp-Ab3x" and "hive.backup" are not.
        if (IsTemporaryName(name, base) && ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(full.c_str());
    }
    ::closedir(dir);
}

}  // namespace atomic_file

// LD_PRELOAD shim that makes one kind of file call fail, for the tests of
// the writers of the hive and the autostart entry. Set by the environment:
//   FAULT_CALL   open, write, fdatasync, fsync, close or rename
//   FAULT_PATH   extended regular expression; only calls on a file whose
//                path matches fail (open, rename: the path given; the
//                others: the path the descriptor refers to)
//   FAULT_ERRNO  the error number the call fails with
//   FAULT_SHORT  set: the first matching write writes half of its bytes
//                and succeeds, as a write that fills the disk does
// A failing close still closes the descriptor, as close does on NFS; a
// failing rename renames nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <regex.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int Faulty(const char* call, const char* path) {
    const char* which = getenv("FAULT_CALL");
    const char* pattern = getenv("FAULT_PATH");
    if (!which || !pattern || strcmp(which, call) != 0 || !path) return 0;
    regex_t re;
    if (regcomp(&re, pattern, REG_EXTENDED | REG_NOSUB) != 0) return 0;
    const int match = regexec(&re, path, 0, NULL, 0) == 0;
    regfree(&re);
    return match;
}

static int FaultyFd(const char* call, int fd) {
    if (!getenv("FAULT_CALL") || strcmp(getenv("FAULT_CALL"), call) != 0) return 0;
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n < 0) return 0;
    path[n] = '\0';
    return Faulty(call, path);
}

static int Fail(void) {
    const char* e = getenv("FAULT_ERRNO");
    errno = e ? atoi(e) : EIO;
    return -1;
}

typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef int (*FdFn)(int);
typedef int (*RenameFn)(const char*, const char*);
typedef int (*OpenFn)(const char*, int, ...);

// The next definition of `name`: the C library's.
static void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

static int OpenWith(const char* name, const char* path, int flags, va_list args) {
    const OpenFn real = (OpenFn)Real(name);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    if ((flags & O_CREAT) && Faulty("open", path)) return Fail();
    return real(path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = OpenWith("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = OpenWith("open64", path, flags, args);
    va_end(args);
    return fd;
}

ssize_t write(int fd, const void* buf, size_t count) {
    const WriteFn real_write = (WriteFn)Real("write");
    static int wroteShort = 0;
    if (FaultyFd("write", fd)) {
        if (getenv("FAULT_SHORT") && !wroteShort && count > 1) {
            wroteShort = 1;
            return real_write(fd, buf, count / 2);
        }
        return Fail();
    }
    return real_write(fd, buf, count);
}

int fdatasync(int fd) { return FaultyFd("fdatasync", fd) ? Fail() : ((FdFn)Real("fdatasync"))(fd); }

int fsync(int fd) { return FaultyFd("fsync", fd) ? Fail() : ((FdFn)Real("fsync"))(fd); }

int close(int fd) {
    const int faulty = FaultyFd("close", fd);
    const int result = ((FdFn)Real("close"))(fd);
    return faulty ? Fail() : result;
}

int rename(const char* from, const char* to) {
    return Faulty("rename", from) ? Fail() : ((RenameFn)Real("rename"))(from, to);
}

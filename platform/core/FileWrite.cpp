/*
 * Writes a whole buffer through C stdio and turns each failure into an exception of the library's
 * stream family.
 */
#include "platform/core/FileWrite.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/SysUtils.h"

void WriteFileBytes(const AnsiString& fileName, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(fileName.c_str(), "wb");
    if (!f) throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName, std::strerror(errno)));
    struct stat info {};
    // The file type is taken before writing, so that only a regular file is removed after a
    // failure.
    const bool regular = fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode);
    const bool written = std::fwrite(data, 1, size, f) == size;
    // errno is saved at once, because fclose may change it.
    const int writeError = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return;
    // When the write succeeded but closing failed, the reason is fclose's errno.
    const int error = written ? errno : writeError;
    if (regular) std::remove(fileName.c_str());
    throw EWriteError(Format("Cannot write file \"%s\". %s", fileName, std::strerror(error)));
}

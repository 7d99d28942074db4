#pragma once
// Writing a whole file in one go, as the class library's file stream does.
#include <cstddef>
#include <cstdint>

#include "platform/core/System.h"

// Creates or truncates the file and writes `size` bytes. Raises
// EFCreateError "Cannot create file \"%s\". %s" when it cannot be created and
// EWriteError "Cannot write file \"%s\". %s" when the write does not complete
// (the system's reason last); a half-written regular file is removed first,
// whereas a device or pipe the caller named is left alone.
void WriteFileBytes(const AnsiString& fileName, const std::uint8_t* data, std::size_t size);

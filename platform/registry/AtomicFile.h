#pragma once
// Replacing a file so that readers and a crash see either the old file or
// the new one, never a part; used for the hive and the autostart entry.
// Platform-internal.
#include <sys/types.h>
#include <string>

namespace atomic_file {

// Writes `bytes` into a temporary file beside `path` (its name followed by
// ".tmp-" and six letters or digits), flushes it to the disk, renames it over
// `path` and flushes the folder, checking every step. A new file gets
// `newMode` (less the umask); a replaced one keeps its mode. A symbolic
// link is followed, so the file it names is replaced. On any failure before
// the rename the old file is left as it was and the temporary removed;
// after it (the folder cannot be flushed) the new file stays, but the write
// is not known to survive a crash. Gives false then, with the reason in
// `error`.
bool Replace(const std::string& path, const std::string& bytes, mode_t newMode, std::string& error);

// Removes the temporaries Replace left beside `path` when its process died
// before the rename. Only for a caller that holds a lock every writer of
// `path` holds while it writes: no other writer is then in mid-write.
void RemoveLeftTemporaries(const std::string& path);

}  // namespace atomic_file

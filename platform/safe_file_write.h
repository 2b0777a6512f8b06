// Replaces a file's contents so that a failed write never destroys the
// previous file: the bytes go to a new file beside the target, which is then
// renamed over it.
#pragma once

#include <string>
#include <string_view>

// Writes bytes as the whole contents of path. A path that is a symbolic link
// writes the file it points to (the link stays); a link that points to no
// file is a failure. A read-only target, or one that is no regular file, is
// not replaced. The new
// file keeps the permissions of the one it replaces. False when anything
// failed; the previous file is then unchanged and no temporary file is left.
// A file that can be made again (a cache entry) need not reach the disk
// before the rename: after a crash it may be missing or cut short, never
// half old and half new.
enum class WriteDurability { kSynced, kUnsynced };
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        WriteDurability durability = WriteDurability::kSynced);

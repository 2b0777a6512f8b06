// Replaces a file's contents so that a failed write never destroys the
// previous file: the bytes go to a new file beside the target, which is then
// renamed over it.
#pragma once

#include <string>
#include <string_view>

// How much a replaced file must survive a crash of the machine. kDurable
// forces the new bytes to the disk before the rename (projects, settings,
// edited sources); kRebuildable leaves that to the system, for files that a
// build makes again (images, HEX, map), where a file lost to a crash costs
// only a rebuild and a forced write costs every build a wait for the disk.
enum class FileDurability { kDurable, kRebuildable };

// Writes bytes as the whole contents of path. A path that is a symbolic link
// writes the file it points to (the link stays); a link that points to no
// file is a failure. A read-only target, or one that is no regular file, is
// not replaced. The new
// file keeps the permissions of the one it replaces. False when anything
// failed; the previous file is then unchanged and no temporary file is left.
bool WriteFileReplacing(const std::string& path, std::string_view bytes,
                        FileDurability durability = FileDurability::kDurable);

// How many files were forced to the disk since the program started.
unsigned ForcedFileWriteCount();

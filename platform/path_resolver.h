// File names as stored in settings may come from another system: they may use
// '\' as the separator and a letter case that differs from the files on disk.
// The resolver finds the file they mean and keeps the real spelling.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The path with every '\' turned into '/'.
std::string ToHostSeparators(std::string_view path);

// The path of the existing file or directory that spelled names: the spelling
// itself when it exists, else the path found by matching each component
// without regard to case (an exact match wins; among several others the
// first in byte order). None when no such entry exists.
std::optional<std::string> ResolveExistingPath(std::string_view spelled);

// The path under which a file named spelled is to be written: the existing
// entry when ResolveExistingPath finds one; else the directory part resolved
// like that and the last component as spelled.
std::string ResolvePathForWrite(std::string_view spelled);

// True when the two names are equal without regard to ASCII letter case.
bool EqualNoCase(std::string_view a, std::string_view b);

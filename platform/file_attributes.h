// The file attributes the system asks about: existence and the read-only mark.
// Names are resolved like stored paths (platform/path_resolver.h).
#pragma once

#include <string_view>

// True when the file (or directory) named exists.
bool FileExists(std::string_view name);

// True when the file exists and its owner may not write it.
bool IsFileReadOnly(std::string_view name);

// Gives the owner write permission and keeps the other permission bits;
// false when that fails.
bool ClearFileReadOnly(std::string_view name);

// The one door through which the library index reaches library files, their
// caches and the library directory file: names are opened with their real
// spelling. (A look-up without regard to case is to be added here.)
#pragma once

#include <cstdio>
#include <string>

#include "support/types.h"

// The path under which the file is found: as spelled, else without the
// trailing blanks that a directory entry may carry; empty when neither exists.
std::string ResolveLibraryPath(const std::string& path);

// Opens a library-side file with an fopen mode; null when it cannot be opened.
// A file to be read is first resolved through ResolveLibraryPath.
std::FILE* OpenLibraryFile(const std::string& path, const char* mode);

// Last-write time (seconds since 1970) and length of the file; false when its
// status cannot be read.
bool LibraryFileStatus(const std::string& path, u32* modificationTime, u32* length);

// True when the file is there.
bool LibraryFileExists(const std::string& path);

// The one door through which the library index reaches library files, their
// caches and the library directory file: a name is used as spelled when that
// file exists, else the file found by matching each path component without
// regard to case (platform/path_resolver.h).
#pragma once

#include <cstdio>
#include <string>

#include "platform/types.h"

// The path under which the file is found: as spelled (or matched without
// regard to case), else without the trailing blanks that a directory entry
// may carry; empty when neither exists.
std::string ResolveLibraryPath(const std::string& path);

// Opens a library-side file with an fopen mode; null when it cannot be opened.
// A file to be read is resolved through ResolveLibraryPath, one to be written
// keeps the real spelling of an existing file or directory.
std::FILE* OpenLibraryFile(const std::string& path, const char* mode);

// Last-write time (seconds since 1970) and length of the file; false when its
// status cannot be read.
bool LibraryFileStatus(const std::string& path, u32* modificationTime, u32* length);

// True when the file is there.
bool LibraryFileExists(const std::string& path);

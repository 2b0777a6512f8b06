// The one door through which the library index reaches library files, their
// caches and the library directory file: a name is used as spelled when that
// file exists, else the file found by matching each path component without
// regard to case (platform/path_resolver.h).
#pragma once

#include <cstdio>
#include <string>

#include "platform/file_read.h"
#include "platform/types.h"

// The path under which the file is found: as spelled (or matched without
// regard to case), else without the trailing blanks that a directory entry
// may carry; empty when neither exists.
std::string ResolveLibraryPath(const std::string& path);

// Opens a library-side file with an fopen mode; null when it cannot be opened.
// A file to be read is resolved through ResolveLibraryPath, one to be written
// keeps the real spelling of an existing file or directory.
std::FILE* OpenLibraryFile(const std::string& path, const char* mode);

// Reads the whole file found by ResolveLibraryPath (platform/file_read.h);
// kMissing when there is none. Within a build a name that opens as spelled
// costs no separate lookup.
FileReadStatus ReadLibraryFile(const std::string& path, std::string* bytes);

// Last-write time (seconds since 1970) and length of the file; false when its
// status cannot be read.
bool LibraryFileStatus(const std::string& path, u32* modificationTime, u32* length);

// True when the file is there.
bool LibraryFileExists(const std::string& path);

// What tells one state of a file from another.
struct LibraryFileState {
  u64 device = 0;
  u64 inode = 0;
  u64 size = 0;
  i64 seconds = 0;
  i64 nanoseconds = 0;
  bool operator==(const LibraryFileState&) const = default;
};

// The state of the file at a path found by ResolveLibraryPath; false when its
// status cannot be read.
bool LibraryFileStateOf(const std::string& found, LibraryFileState* state);

// While one is open (a build holds one), each name's resolution and each
// file's status is asked of the file system once and then remembered. A file
// opened for writing through OpenLibraryFile drops what is remembered, and
// its status is asked again at every request until the last memo closes; the
// session reset forgets everything. Memos nest: the last one to close ends it.
class LibraryLookupMemo {
 public:
  LibraryLookupMemo();
  ~LibraryLookupMemo();
  LibraryLookupMemo(const LibraryLookupMemo&) = delete;
  LibraryLookupMemo& operator=(const LibraryLookupMemo&) = delete;
};

// The same nonzero value for as long as every resolution and status answered
// stays the answer (a memo is open, nothing is forgotten and no file has been
// opened for writing); 0 when answers may change from one request to the next.
u64 LibraryLookupEpoch();

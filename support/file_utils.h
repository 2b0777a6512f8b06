// Small services of the compiler: counted allocation, file-name completion and
// search, and the compiler's version.
#pragma once

#include <cstdio>
#include <string>

#include "platform/types.h"

// Allocations made through CompilerAlloc since start-up.
extern i32 gCompilerAllocCount;

// Counts the allocation and allocates size bytes (free with std::free).
void* CompilerAlloc(std::size_t size);
// A counted copy of the text (free with std::free).
char* CopyString(const char* text);

enum : unsigned {
  kMergeUseDirectory = 1,   // relative paths are completed with the directory argument
  kMergeForceExtension = 2  // the default extension replaces the path's own
};

// Completes a file name into a full path: a relative path is placed under the
// directory argument (flag 1) or the current directory; the default extension
// is added when the name has none (or always, with flag 2). '\' counts as a
// separator.
void MergePath(std::string& path, const std::string& directory, const std::string& defaultExt, unsigned flags);

// MergePath, then opens the result with the given fopen mode.
std::FILE* OpenMergedPath(std::string& path, const std::string& directory, const std::string& defaultExt,
                          const char* mode, unsigned flags);

// Opens the name completed in the current directory, else completed with the
// directory; the path last tried goes to foundPath (when given).
std::FILE* SearchOpenFile(const std::string& name, const std::string& directory, const std::string& defaultExt,
                          const char* mode, unsigned flags, std::string* foundPath);

// Completes the name without, then with the directory and asks whether the
// file exists; 0 when found (path holds it), -1 when not.
int FindFileAlongPath(std::string& path, const std::string& directory, const std::string& name,
                      const std::string& defaultExt, unsigned flags);

// The process's current directory (without a trailing '/'), "." when unknown.
std::string CurrentDirectory();

u16 GetCompilerVersionWord();  // 0x725
i16 GetVersionMajor();
i16 GetVersionMinor();
i16 GetVersionRevision();
const char* GetVersionYear();
const char* GetLegalNoticeText();

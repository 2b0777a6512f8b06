// Reads a whole file for the ini module and other settings readers. Only a
// regular file is read: a FIFO or a device could block or never end. A read
// that fails part way is a failure, never a shorter text.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

enum class FileReadStatus { kRead, kMissing, kNotRegular, kFailed, kTooLong };

// Reads the file at path (used as spelled) into bytes; bytes is empty unless
// the status is kRead.
FileReadStatus ReadRegularFile(const std::string& path, std::string* bytes);

// The same, reading at most limit bytes: a longer file is kTooLong.
FileReadStatus ReadRegularFileBounded(const std::string& path, std::size_t limit, std::string* bytes);

// Opens a regular file for reading as fopen does with mode; null (errno
// EINVAL) for anything else, so that a FIFO never blocks the open and a
// device or a folder is never read.
std::FILE* OpenRegularFile(const std::string& path, const char* mode);

// The read call ReadRegularFile uses, with the signature of read(2); null
// restores the system's. Tests install one that fails part way.
using FileReadCall = ssize_t (*)(int fd, void* buffer, std::size_t size);
void SetFileReadCall(FileReadCall call);

// Reads what fd gives to its end (a regular file, a pipe or a device), at
// most limit bytes: a longer input is kTooLong after limit + 1 bytes were
// read, so that an endless one (/dev/zero) ends. kFailed sets *error to the
// errno of the failed read. bytes is empty unless the status is kRead.
enum class BoundedReadStatus { kRead, kTooLong, kFailed };
BoundedReadStatus ReadToEndBounded(int fd, std::size_t limit, std::string* bytes, int* error);

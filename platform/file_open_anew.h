// Opens a file to be written from empty, as fopen's "w" and "w+" do, without
// truncating a file that is there: truncating makes the file system free the
// old blocks and write the new ones out at close.
#pragma once

#include <cstdio>
#include <string>

// An existing regular file this process owns and may write, with no other
// link, is removed and made again with the same permissions; any other path
// (a symbolic link, a file with more links, one owned by someone else) is
// opened as fopen(path, mode) opens it. mode is "w" or "w+". Null when
// fopen would fail, with errno set.
std::FILE* OpenFileAnew(const std::string& path, const char* mode);

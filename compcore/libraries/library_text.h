// The text of a library file as the module scanner and the library line
// sources read it: the whole file, read only when it is a regular file,
// deciphered when it is encrypted. Both split it with SourceLineAt, so the
// lines the scanner counts are the lines the sources deliver.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

struct LibraryText {
  std::string plain;  // the plain text
  u32 base = 0;       // the file offset of its first byte: an encrypted file's body start, else 0
};

// Reads the library file (found as OpenLibraryFile finds it); false when it is
// missing, is not a regular file, or cannot be read whole.
bool ReadLibraryText(const std::string& path, LibraryText* text);

// The text of the library file shared by the line sources: read again when
// the file has changed since it was read; null when it cannot be read.
std::shared_ptr<const LibraryText> SharedLibraryText(const std::string& path);

// Forgets the shared text.
void ForgetSharedLibraryText();

// While a log is set, every library text read (or shared) is noted in it with
// the path asked for and the file it was found as, so that a result computed
// from the texts can be checked against them later. Null stops the log.
struct LibraryTextRead {
  std::string path;
  std::string resolved;
  std::shared_ptr<const LibraryText> text;
};
void SetLibraryTextLog(std::vector<LibraryTextRead>* log);

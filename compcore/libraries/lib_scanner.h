// The library module scanner: reads a library source file once and records a
// KModEntry for each module (marked by beginheader and endheader comments) and
// for each function description block.
#pragma once

#include <cstdio>
#include <string>

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_master.h"

// Lines of a library file as the scanner reads them: deciphered through the
// reader when the file is encrypted (at most 512 bytes a line), else from the
// plain stream (at most 511). Buffers hold kScanLineSize bytes.
class LibraryScanSource {
 public:
  static constexpr int kScanLineSize = 513;

  LibraryScanSource(TKxEncrypt* reader, std::FILE* stream) : reader_(reader), stream_(stream) {}
  // The next line with its line end; false at the end of the file.
  bool ReadLine(char* buffer);
  // The file offset just after the last line read.
  u32 Position() const;
  // The file offset where the last line read starts.
  u32 LineStart() const { return lineStart_; }

 private:
  TKxEncrypt* reader_;
  std::FILE* stream_;
  u32 lineStart_ = 0;
};

// Scans the file into the two (empty) library entries: modules into the
// module library, descriptions into the description library; both get the
// file's time. A file that cannot be opened is reported (728) and gives no
// entries. Misplaced markers are fatal compile errors (2122, 2123, 2124).
int scanLibraryFile(const std::string& file, KLibEntry* moduleLibrary, KLibEntry* descriptionLibrary);

// Reads the names of a beginheader comment from the cursor on, over further
// lines until the comment closes.
void parseHeaderNames(LibraryScanSource& source, char* line, const char* cursor, int& lineCounter, KModEntry& module);

// Reads a description block whose marker line was just read; the new entry
// belongs to the description library.
KModEntry* readDescriptionBlock(LibraryScanSource& source, char* line, int& lineCounter, KLibEntry* descriptionLibrary);

// Moves the cursor past the next "*/", reading further lines as needed.
void skipToCommentEnd(LibraryScanSource& source, const char*& cursor, char* line, int& lineCounter);

// Name characters of module and function names: letters, digits, '_' and '.'.
bool IsLibraryNameChar(u8 c);

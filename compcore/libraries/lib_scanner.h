// The library module scanner: reads a library source file once and records a
// KModEntry for each module (marked by beginheader and endheader comments) and
// for each function description block.
#pragma once

#include <cstddef>
#include <string>

#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_text.h"

// Lines of a library's text as the scanner reads them: split as the line
// sources split them, of any length, NUL bytes read as blanks.
class LibraryScanSource {
 public:
  explicit LibraryScanSource(const LibraryText& text) : text_(text) {}
  // The next line without its line end; false at the end of the text.
  bool ReadLine(std::string* line);
  // The file offset just after the last line read.
  u32 Position() const { return text_.base + static_cast<u32>(next_); }
  // The file offset where the last line read starts.
  u32 LineStart() const { return text_.base + static_cast<u32>(lineStart_); }

 private:
  const LibraryText& text_;
  std::size_t next_ = 0;
  std::size_t lineStart_ = 0;
};

// Scans the file into the two (empty) library entries: modules into the
// module library, descriptions into the description library; both get the
// file's time. A file that cannot be read (missing, not a regular file, or a
// read that fails) is reported (728) and gives no entries. Misplaced markers
// are fatal compile errors (2122, 2123, 2124).
int scanLibraryFile(const std::string& file, KLibEntry* moduleLibrary, KLibEntry* descriptionLibrary);

// Reads the names of a beginheader comment from the cursor on, over further
// lines until the comment closes.
void parseHeaderNames(LibraryScanSource& source, std::string& line, const char* cursor, int& lineCounter,
                      KModEntry& module);

// Reads a description block whose marker line was just read; the new entry
// belongs to the description library.
KModEntry* readDescriptionBlock(LibraryScanSource& source, std::string& line, int& lineCounter,
                                KLibEntry* descriptionLibrary);

// Moves the cursor past the next "*/", reading further lines as needed.
void skipToCommentEnd(LibraryScanSource& source, const char*& cursor, std::string& line, int& lineCounter);

// Name characters of module and function names: letters, digits, '_' and '.'.
bool IsLibraryNameChar(u8 c);

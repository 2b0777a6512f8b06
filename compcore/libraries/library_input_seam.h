// The seam between the library line sources and the compiler's input stack.
//
// LibraryInThread is what the input stack asks of a line source (it stands
// for the compiler's InThread: a file read, a column and a line counter, and
// Reset, HasMore, GetLine, Close). LibraryLinkHooks is what the library line
// sources and automatic linking ask of the compiler: the unresolved names,
// the block stack, the debug-point files and the current source position and
// code address. The compiler's hooks (driver/library_compiler_hooks.h) are
// in force unless others are installed. (Sources of library headers are
// pushed by the #use handling: see OpenLibraryHeaders.)
#pragma once

#include <string>

#include "platform/types.h"
#include "support/addr24.h"
#include "support/kx_string.h"

// GetLine results.
enum : i16 { kLineNone = 0, kLineRead = 1, kLineNextModule = 2 };

// Where a line source reads: the part of a file (null: the source cannot go
// back), the position in the file (-1: the part is read to its end) and the
// counters.
struct LibraryReadMark {
  const void* part = nullptr;
  i64 position = -1;
  u16 lineCount = 0;
  u16 column = 0;
};

class LibraryInThread {
 public:
  LibraryInThread() = default;
  virtual ~LibraryInThread();
  LibraryInThread(const LibraryInThread&) = delete;
  LibraryInThread& operator=(const LibraryInThread&) = delete;

  virtual void Reset() = 0;
  virtual bool HasMore() = 0;
  // Reads the next line whole, without its line end (LF, CR LF or a CR
  // alone; NUL bytes are kept): kLineNone at the end, kLineRead, or
  // kLineNextModule for the first line after moving to another module.
  virtual i16 GetLine(std::string* line) = 0;
  // True when the line read last was ended by a CR alone, the first such line
  // of its file in this compile.
  virtual bool EndedByLoneCr() const { return false; }

  // Ends the reading of the current file: lets the file go, clears the block
  // stack and ends the debug-point file.
  void Close();

  // To read again from a place read before (the restart of a statement):
  // false when the source has moved to another part since.
  virtual LibraryReadMark TellRead() const { return {}; }
  virtual bool SeekRead(const LibraryReadMark&) { return false; }

  u16 column = 0;
  u16 lineCount = 0;

 protected:
  // Lets the current file go.
  virtual void ReleaseFile() {}
};

class LibraryLinkHooks {
 public:
  virtual ~LibraryLinkHooks() = default;
  // Takes the first name off the unresolved-name list; false when it is empty.
  virtual bool TakeUnresolvedName(KxString* name) = 0;
  // Drops the names defined since they were listed.
  virtual void PruneResolvedNames() = 0;
  // Is the name referenced and still not defined?
  virtual bool IsUndefinedName(const KxString& name) = 0;
  // A part of a library has been read: the blocks and conditionals it left
  // open are reported and closed.
  virtual void EndOfPart() = 0;
  virtual void BeginDebugPointFile(const std::string& file, u16 line, u16 column, ADDR24 address) = 0;
  virtual void EndDebugPointFile(u16 line, u16 column, ADDR24 address) = 0;
  // The current code cache's address, gNoAddress without one.
  virtual ADDR24 CurrentCodeAddress() = 0;
  virtual u16 CurrentSourceLine() = 0;
  virtual u16 CurrentSourceColumn() = 0;
};

// The hooks in force; never null.
LibraryLinkHooks& LibLink();
// Installs hooks (not owned); null restores the compiler's.
void SetLibraryLinkHooks(LibraryLinkHooks* hooks);
// The compiler's own (defined with the compile driver), set on first use; in
// force unless a test installs another.
void SetStandardLibraryLinkHooks(LibraryLinkHooks* hooks);

// Where raw source lines come from: the program text (a file or an editor
// window) and the libraries (headers named by #use, bodies pulled in by
// automatic linking). The build driver and the editor supply the real
// sources; MemoryProgramText and the in-memory library set serve tests and
// the stage tool.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

// Where a line source reads: its stream, the position in it and the two
// counters, to read again from there (the restart of a statement).
struct StreamMark {
  const void* stream = nullptr;  // null: the source cannot go back
  i64 position = 0;
  u16 line = 0;
  u16 column = 0;
};

// One source of lines of the input stack.
class InThread {
 public:
  virtual ~InThread() = default;
  virtual void Reset() = 0;
  virtual bool HasMore() = 0;
  // Reads the next line whole; 0 at the end, 1 for a line, 2 for the first
  // line after moving to another module.
  virtual int GetLine(std::string* line) = 0;
  virtual void Close() {}
  virtual StreamMark TellStream() { return {}; }
  // Reads from the mark on; false when the source has left that stream.
  virtual bool SeekStream(const StreamMark&) { return false; }
  // True when the line read last ended with a CR alone, the first such line
  // of the source's file.
  virtual bool EndedByLoneCr() const { return false; }
  u16 line = 0;
  u16 column = 0;
};

// One line of the program text, held by the text while it lives.
struct ProgramLine {
  const char* bytes = "";  // the line's bytes as the text holds them, length of them
  const char* chars = "";  // the same bytes ended by a NUL byte, each NUL byte of the line a blank
  size_t length = 0;
  size_t firstNul = 0;  // index of the first NUL byte of the line, or length when it holds none
  i32 position = 0;     // stream position of the start of the line (0 for an editor)
  bool loneCr = false;  // ended by a CR alone
};

// The program's text, read line by line by a 0-based index of full width
// (the line counters of the input are 16 bits wide and wrap; the index does not).
class ProgramText {
 public:
  virtual ~ProgramText() = default;
  // True while the line with this index can be read.
  virtual bool HasMore(size_t index) const = 0;
  // The line with this index (an empty one past the end).
  virtual ProgramLine LineAt(size_t index) const = 0;
};

// The bytes of a program file. Lines end with LF, CR LF or a CR alone; a CR
// before an LF is dropped from a non-empty line. A final line end is followed
// by one more, empty line, as a stream reader that stops at its end flag
// delivers it.
class MemoryProgramText : public ProgramText {
 public:
  explicit MemoryProgramText(const std::string& bytes);
  bool HasMore(size_t index) const override { return index < lines_.size(); }
  ProgramLine LineAt(size_t index) const override;

 private:
  struct Line {
    size_t start;
    size_t end;
    size_t firstNul;  // end when none
    bool loneCr;
  };
  // The text once as it is and once with the lines ended by NUL bytes and
  // their own NUL bytes made blanks, with each line's place in them.
  std::string text_;
  std::string chars_;
  std::vector<Line> lines_;
};

// One library of the library list, as the library services know it.
class LibraryRef;

enum : u8 {
  kLibraryRegistered = 1,   // its names are registered: a #use leaves it alone
  kLibraryHeadersUsed = 2,  // a #use pushed its headers in this compile
};

// The library list and the readers over it.
class LibraryServices {
 public:
  virtual ~LibraryServices() = default;
  // The first library whose base name equals the given one (case-insensitive), or null.
  virtual LibraryRef* FindLibrary(const std::string& baseName) = 0;
  virtual u8 LibraryFlags(LibraryRef* library) = 0;
  virtual void SetLibraryFlags(LibraryRef* library, u8 flags) = 0;
  // The library's path as __FILE__ names it.
  virtual std::string LibraryPath(LibraryRef* library) = 0;
  virtual bool IsEncryptedFile(const std::string& name) = 0;
  // Enters the library's module names into the module master.
  virtual void RegisterModules(LibraryRef* library) = 0;
  // A reader over the headers of all modules of the library.
  virtual std::unique_ptr<InThread> OpenHeaders(LibraryRef* library) = 0;
  // The reader of the linked library bodies (its Reset starts a new search).
  virtual InThread* LinkedBodies() = 0;
  // Forgets the per-compile flags of every library.
  virtual void BeginCompile() = 0;
};

// Libraries held in memory: each has its header text; linked bodies are a
// list of lines delivered after the program.
class MemoryLibraries : public LibraryServices {
 public:
  MemoryLibraries();
  ~MemoryLibraries() override;
  void AddLibrary(const std::string& path, const std::string& headerText);
  void SetLinkedBodies(const std::string& text);
  LibraryRef* FindLibrary(const std::string& baseName) override;
  u8 LibraryFlags(LibraryRef* library) override;
  void SetLibraryFlags(LibraryRef* library, u8 flags) override;
  std::string LibraryPath(LibraryRef* library) override;
  bool IsEncryptedFile(const std::string&) override { return false; }
  void RegisterModules(LibraryRef*) override {}
  std::unique_ptr<InThread> OpenHeaders(LibraryRef* library) override;
  InThread* LinkedBodies() override;
  void BeginCompile() override;

 private:
  struct Library {
    std::string path;
    std::string text;
    u8 flags = 0;
  };
  static Library* Of(LibraryRef* library) { return reinterpret_cast<Library*>(library); }
  std::vector<std::unique_ptr<Library>> libraries_;
  std::unique_ptr<InThread> bodies_;
};

// Splits a text into lines as the program reader does; loneCr (when given)
// receives for each line whether a CR alone ended it.
std::vector<std::string> SplitSourceLines(const std::string& bytes, std::vector<i32>* starts,
                                          std::vector<bool>* loneCr = nullptr);

// The base name of a path: no directory, no extension.
std::string PathBaseName(const std::string& path);

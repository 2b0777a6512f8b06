// Shared scaffolding of the library tests: a scratch copy of the library set,
// recording stand-ins for the diagnostics, the host and the compiler's link
// hooks, a small input stack that reads a program with #use lines and links
// library bodies, and the test-only encryptor.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/lib_threads.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_host.h"
#include "compcore/libraries/library_input_seam.h"
#include "platform/ui_facade.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

namespace fs = std::filesystem;

struct RecordedDiagnostic {
  std::string kind;  // "status", "box", "error", "fatal"
  int msgNo;
  std::string text;
  int line;
};

class RecordingDiagnostics : public LibraryDiagnostics {
 public:
  void StatusLine(unsigned flags, const std::string& text) override;
  void ReportErrorHere(int msgNo, const std::string& text) override;
  void ReportFatalAt(int line, int column, int msgNo, const std::string& text) override;
  void SetDiagnosticFile(const std::string& name, bool) override { diagnosticFile = name; }
  void SetInputFileName(const std::string& name, int) override { inputFile = name; }
  bool HasErrors() const override { return errors > 0; }

  // Entries of one kind (and message number, when not 0).
  std::vector<RecordedDiagnostic> Of(const std::string& kind, int msgNo = 0) const;

  std::vector<RecordedDiagnostic> all;
  int errors = 0;
  std::string diagnosticFile;
  std::string inputFile;
};

// Records the hooks' calls and keeps an unresolved-name list as the compiler would.
class FakeLinkHooks : public LibraryLinkHooks {
 public:
  bool TakeUnresolvedName(KxString* name) override;
  void PruneResolvedNames() override;
  bool IsUndefinedName(const KxString& name) override {
    return referenced.count(name.c_str()) != 0 && defined.count(name.c_str()) == 0;
  }
  void EndOfPart() override { ++partEnds; }
  void BeginDebugPointFile(const std::string& file, u16 line, u16, ADDR24) override {
    debugFiles.push_back("begin " + fs::path(file).filename().string() + ":" + std::to_string(line));
  }
  void EndDebugPointFile(u16, u16, ADDR24) override { debugFiles.push_back("end"); }
  ADDR24 CurrentCodeAddress() override { return gNoAddress; }
  u16 CurrentSourceLine() override { return 1; }
  u16 CurrentSourceColumn() override { return 1; }

  void Reference(const std::string& name);
  void Define(const std::string& name) { defined.insert(name); }

  std::deque<std::string> unresolved;
  std::set<std::string> defined;
  std::set<std::string> referenced;
  std::vector<std::string> debugFiles;
  int partEnds = 0;
};

// A stand-in for the compiler's input stack: reads a program whose "#use
// NAME" lines push the headers of a library (found by base name, its names
// registered, its headers marked in use, as the #use handling does), then
// links the bodies that unresolved names need. Its compiler understands just
// enough C: "TYPE NAME(...) {" and "TYPE NAME;" at a line's start define NAME,
// other "TYPE ..." lines declare, and "NAME(" elsewhere references NAME.
class MiniCompile {
 public:
  explicit MiniCompile(FakeLinkHooks& hooks) : hooks_(hooks) {}

  // Runs the program to the end of linking; every delivered line is recorded
  // as "SOURCE|RESULT|LINE|TEXT" with SOURCE "prog", "hdr" or "body".
  void Run(const std::vector<std::string>& program);

  std::vector<std::string> delivered;
  std::vector<std::string> unknownLibraries;

 private:
  void Use(const std::string& name);
  void Compile(const std::string& line);
  void Drain(LibraryInThread& source, const char* tag);

  FakeLinkHooks& hooks_;
};

// A scratch copy of tests/libraries/data in a fresh temporary directory made
// the program directory, with the recording stand-ins installed and fresh
// masters.
class LibraryTest : public testing::Test {
 protected:
  LibraryTest();
  ~LibraryTest() override;

  fs::path Path(const std::string& relative) const { return root_ / relative; }
  void WriteFile(const std::string& relative, const std::string& text);
  std::string ReadFile(const std::string& relative) const;
  // Sets the file's last-write time (seconds since 1970).
  void SetFileTime(const std::string& relative, long seconds);
  long FileTime(const std::string& relative) const;
  // Reads lib.dir of the scratch set.
  void ReadDirectory();
  KLibEntry* ModuleLibrary(const std::string& baseName) const;
  KLibEntry* DescriptionLibrary(const std::string& baseName) const;

  TempDir temp_;
  fs::path root_;
  fs::path previousDir_;
  DefaultLibraryHost host_;
  RecordingDiagnostics diag_;
  FakeLinkHooks hooks_;
  RecordingUi ui_;
  ScopedResourceModule texts_;
};

// The test-only encryptor: the inverse transform of the reader. Writes
// header text, NUL, key block and the enciphered plain text.
std::string EncryptText(const std::string& plain, const std::string& header, const u8 random[8]);

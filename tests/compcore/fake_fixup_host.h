// A compile's surroundings for fixup tests: an image of bytes, a list of
// reports, and symbol and library tables filled by the test.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compcore/symbols/fixup_host.h"

// Stands in for the compile so that fixup code can run alone. Queries are answered from public
// fields that a test sets beforehand, while stores, jump patches, reports and cleared marks are
// only recorded for the test to inspect afterwards. The diagnostic file name is shared state: each
// report copies the name current at that moment.
class FakeFixupHost : public FixupHost {
 public:
  // The "-here" kinds carry no position, so their line and column are 0.
  struct Report {
    std::string kind;  // "error", "serious", "trivial", "error-here", "serious-here"
    int line;
    int column;
    std::string text;
    std::string file;
  };

  bool WatchCompile() const override { return watchCompile; }
  bool NoBouncers() const override { return noBouncers; }
  CpuKind TargetCpuKind() const override { return cpuKind; }
  bool ReadingProgramText() const override { return programText; }
  ADDR24 CurrentCodeAddress() const override { return codeAddress; }

  void StoreByte(ADDR24 location, u8 value) override { image[location] = value; }
  // Low byte first: 0x2347 stored at 0x1001 puts 0x47 there and 0x23 at 0x1002.
  void StoreWord(ADDR24 location, u16 value) override {
    image[location] = static_cast<u8>(value);
    image[location + 1] = static_cast<u8>(value >> 8);
  }
  // Leaves the image untouched. The jump is recorded before the callback runs, so a callback that
  // calls back into the fixup code already finds it in the list.
  void PatchJump(u8 opcode, ADDR24 site, ADDR24 target, u16 flags) override {
    jumps.push_back({opcode, site, target, flags});
    if (duringPatch) duringPatch();
  }

  void ReportErrorAt(int, int line, int column, const char* text) override {
    reports.push_back({"error", line, column, text, file});
  }
  void ReportWarningAt(int, int serious, int line, int column, const char* text) override {
    reports.push_back({serious ? "serious" : "trivial", line, column, text, file});
  }
  void ReportErrorHere(int, const char* text) override { reports.push_back({"error-here", 0, 0, text, file}); }
  void ReportSeriousWarningHere(int, const char* text) override {
    reports.push_back({"serious-here", 0, 0, text, file});
  }
  std::string GetDiagnosticFile() const override { return file; }
  void SetDiagnosticFile(const char* name, int) override { file = name; }
  FixupPlace CurrentPlace() const override { return place; }

  // A name the test did not enter gives nullopt, which lets a test act out an undeclared symbol.
  std::optional<FixupSymbolInfo> LookupGlobalSymbol(const char* name) const override {
    auto it = symbols.find(name);
    if (it == symbols.end()) return std::nullopt;
    return it->second;
  }
  void ClearGlobalDefinedMark(const char* name) override { clearedMarks.push_back(name); }
  std::optional<FixupLibraryModule> FindLibraryModule(const KxString& name) const override {
    auto it = modules.find(name.c_str());
    if (it == modules.end()) return std::nullopt;
    return it->second;
  }

  struct Jump {
    u8 opcode;
    ADDR24 site;
    ADDR24 target;
    u16 flags;
  };

  bool watchCompile = false;
  bool noBouncers = false;
  CpuKind cpuKind = CpuKind::Quendle;
  bool programText = true;
  ADDR24 codeAddress = 0;
  // Holds only bytes that were stored, so a stored 0 can be told from an address never written.
  std::map<ADDR24, u8> image;
  std::vector<Jump> jumps;
  std::vector<Report> reports;
  std::string file = "main.c";
  FixupPlace place;  // where a new reference stands
  std::map<std::string, FixupSymbolInfo> symbols;
  std::map<std::string, FixupLibraryModule> modules;
  std::vector<std::string> clearedMarks;
  std::function<void()> duringPatch;  // run after each jump patch
};

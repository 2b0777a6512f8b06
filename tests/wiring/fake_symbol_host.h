// A symbol-table host for wiring tests: a fixed source position and file,
// identifiers of letters, digits and underscores, reports collected.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "compcore/symbols/symbol_host.h"

class FakeSymbolHost : public SymbolHost {
 public:
  i16 SourceLine() const override { return line; }
  i16 SourceColumn() const override { return 1; }
  const char* CurrentFileName() const override { return file; }
  i16 PointedSize(const SymbolEntry&) const override { return 2; }
  bool IdentifierByte(unsigned char c) const override { return std::isalnum(c) || c == '_'; }
  bool LeadByte(unsigned char) const override { return false; }
  void ReportErrorHere(int, const char* text) override { reports.push_back(text); }
  void ReportSeriousWarningHere(int, const char* text) override { reports.push_back(text); }
  void ShowStatusBox(const char* text) override { reports.push_back(text); }

  i16 line = 7;
  const char* file = "/src/dir/prog.c";
  std::vector<std::string> reports;
};

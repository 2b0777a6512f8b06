// What the symbol table needs of the scanner, the diagnostics and the
// expression compiler. The compiler installs the real one; tests their own.
#pragma once

#include <cstddef>

#include "platform/types.h"

struct SymbolEntry;

class SymbolHost {
 public:
  virtual ~SymbolHost() = default;
  virtual i16 SourceLine() const = 0;
  virtual i16 SourceColumn() const = 0;
  // The current source file's record (its name lives as long as the record), or null.
  virtual const char* CurrentFileName() const = 0;
  // Size of the element a pointer to the symbol would step over.
  virtual i16 PointedSize(const SymbolEntry& entry) const = 0;
  virtual bool IdentifierByte(unsigned char c) const = 0;
  // The count of identifier bytes the name starts with.
  virtual std::size_t IdentifierLength(const char* name) const {
    std::size_t length = 0;
    while (name[length] != '\0' && IdentifierByte(static_cast<unsigned char>(name[length]))) ++length;
    return length;
  }
  virtual bool LeadByte(unsigned char c) const = 0;
  // Reports with texts already formatted.
  virtual void ReportErrorHere(int msgNo, const char* text) = 0;
  virtual void ReportSeriousWarningHere(int msgNo, const char* text) = 0;
  virtual void ShowStatusBox(const char* text) = 0;
};

void SetSymbolHost(SymbolHost* host);
SymbolHost& GetSymbolHost();

// What the symbol table needs of the scanner, the diagnostics and the
// expression compiler. The compiler installs the real one; tests their own.
#pragma once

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
  // The identifier bytes as a class table: a byte c is one when
  // classes[c] & mask is not 0, and a lead byte when classes[c] & leadMask
  // is not 0. The table stays valid while the host is set and agrees with
  // IdentifierByte and LeadByte; a host without one gives a null table. A
  // table that counts the zero byte as an identifier byte is not read.
  struct ByteClasses {
    const u32* classes = nullptr;
    u32 mask = 0;
    u32 leadMask = 0;
  };
  virtual ByteClasses IdentifierClasses() const { return {}; }
  virtual bool LeadByte(unsigned char c) const = 0;
  // Reports with texts already formatted.
  virtual void ReportErrorHere(int msgNo, const char* text) = 0;
  virtual void ReportSeriousWarningHere(int msgNo, const char* text) = 0;
  virtual void ShowStatusBox(const char* text) = 0;
};

void SetSymbolHost(SymbolHost* host);
SymbolHost& GetSymbolHost();

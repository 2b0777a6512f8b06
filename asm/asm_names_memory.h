// An in-memory name table for the assembler: labels, equates and numeric
// macros in maps, pending references completed when their name is defined.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "asm/asm_names.h"

class MemoryAsmNames : public AsmNameTable {
 public:
  bool Lookup(const std::string& name, ADDR24* value) override;
  void Reference(const std::string& name, const AsmReference& reference) override;
  AsmDefineResult DefineLabel(const std::string& name, ADDR24 address, bool global) override;
  AsmDefineResult DefineEquate(const std::string& name, u16 value, bool global) override;
  bool MacroNumber(const std::string& name, i16* value) override;

  void DefineMacro(const std::string& name, const std::string& body) { macros_[name] = body; }
  // Names still referenced but never defined.
  std::vector<std::string> Unresolved() const;
  size_t PendingCount() const;

 private:
  struct Entry {
    ADDR24 value = 0;
    bool global = false;
  };
  AsmDefineResult Define(const std::string& name, ADDR24 value, bool global);

  std::map<std::string, Entry> defined_;
  std::map<std::string, std::vector<AsmReference>> pending_;
  std::map<std::string, std::string> macros_;
};

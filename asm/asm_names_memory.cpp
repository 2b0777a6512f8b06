/*
 * Keeps names, macros and waiting references in maps and completes the references as soon as their
 * name is defined. Labels and equates share one path through Define, so a name can be only one of
 * them and a second definition leaves the first value in place. Lookup tries these definitions
 * first and numeric macros after them.
 */
#include "asm/asm_names_memory.h"

bool MemoryAsmNames::Lookup(const std::string& name, ADDR24* value) {
  auto it = defined_.find(name);
  if (it != defined_.end()) {
    *value = it->second.value;
    return true;
  }
  i16 number = 0;
  // The value goes through u16 so that a macro of 0xFFFF gives 0xFFFF and not a sign-extended
  // address.
  if (MacroNumber(name, &number)) {
    *value = static_cast<u16>(number);
    return true;
  }
  return false;
}

void MemoryAsmNames::Reference(const std::string& name, const AsmReference& reference) {
  pending_[name].push_back(reference);
}

AsmDefineResult MemoryAsmNames::Define(const std::string& name, ADDR24 value, bool global) {
  if (defined_.count(name) != 0) return AsmDefineResult::Duplicate;
  defined_[name] = Entry{value, global};
  auto it = pending_.find(name);
  if (it != pending_.end()) {
    // The list leaves the map before it is applied, so a completed name no longer counts in
    // Unresolved or PendingCount.
    std::vector<AsmReference> references = std::move(it->second);
    pending_.erase(it);
    for (const AsmReference& r : references) ApplyAsmReference(r, value);
  }
  return AsmDefineResult::Defined;
}

AsmDefineResult MemoryAsmNames::DefineLabel(const std::string& name, ADDR24 address, bool global) {
  return Define(name, address, global);
}

AsmDefineResult MemoryAsmNames::DefineEquate(const std::string& name, u16 value, bool global) {
  return Define(name, value, global);
}

bool MemoryAsmNames::MacroNumber(const std::string& name, i16* value) {
  auto it = macros_.find(name);
  return it != macros_.end() && ParseMacroNumber(it->second.c_str(), value);
}

std::vector<std::string> MemoryAsmNames::Unresolved() const {
  std::vector<std::string> names;
  for (const auto& [name, references] : pending_) names.push_back(name);
  return names;
}

size_t MemoryAsmNames::PendingCount() const {
  size_t n = 0;
  for (const auto& [name, references] : pending_) n += references.size();
  return n;
}

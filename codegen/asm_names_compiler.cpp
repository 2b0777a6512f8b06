#include "codegen/asm_names_compiler.h"

#include <optional>
#include <string_view>
#include <vector>

#include "codegen/compile_modes.h"
#include "compcore/input/char_class.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"

namespace {

// Label declarations: modifiers, type code and kind.
constexpr i32 kGlobalLabelModifiers = 3;
constexpr i16 kGlobalLabelType = 2;
constexpr i32 kLocalLabelModifiers = 2;
constexpr i16 kCodeLabelType = 11;

bool TableReady(const SymbolTableDesc& table) { return !table.slots.empty(); }

// The symbol tables hold C identifiers and stop a name at its first byte
// that is not an identifier byte; a label such as ".VKLAB__Kx00000002" would
// lose its whole name there. Such labels live in the fixup tables only.
bool SymbolTableName(const std::string& name) { return !name.empty() && IsIdentStart(name[0]); }

SymbolEntry* FindIn(SymbolTableDesc& table, const std::string& name) {
  return TableReady(table) && SymbolTableName(name) ? LookupSymbol(name.c_str(), 0, &table) : nullptr;
}

// The label or equate entry of a name: local first, then global.
SymbolEntry* FindEntry(const std::string& name) {
  SymbolEntry* e = FindIn(gLocalSymTable, name);
  return e != nullptr ? e : FindIn(gGlobalSymTable, name);
}

bool IsMember(const SymbolEntry& e) { return e.kind == kSymLocalMember || e.kind == kSymGlobalMember; }

bool Known(const SymbolEntry& e) { return e.value != 0 || IsMember(e) || Addr24Logical(e.address) != 0; }

// What an operand sees of a known entry: its value field for frame offsets,
// enumeration constants and members, else its address.
ADDR24 OperandValue(const SymbolEntry& e) {
  bool valueField = (e.kind == kSymAuto && e.type != kCodeLabelType) || e.kind == kSymLocalEnumConst ||
                    e.kind == kSymGlobalEnumConst || IsMember(e);
  if (valueField) return static_cast<ADDR24>(static_cast<i32>(e.value)) & 0xFFFFFF;
  return e.address & 0xFFFFFF;
}

// The struct or union an entry opens for members, and the size of its type.
void TakeTypeOf(const SymbolEntry& e, AsmOperandName* found) {
  found->structType = e.type >= kFirstTagCode ? e.type : 0;
  found->size = static_cast<u32>(DeclaredSize(e.modifiers, e.type, e.dims));
}

// A known entry as an operand: its value and its type.
bool KnownOperand(SymbolEntry* e, AsmOperandName* found) {
  if (e == nullptr || !Known(*e)) return false;
  found->value = OperandValue(*e);
  TakeTypeOf(*e, found);
  return true;
}

// The member entry of a name in a struct or union: the name decorated with
// the type code, members only.
SymbolEntry* FindMember(SymbolTableDesc& table, const std::string& name, i32 memberContext) {
  if (memberContext == 0 || !TableReady(table) || !SymbolTableName(name)) return nullptr;
  std::vector<char> decorated(name.begin(), name.end());
  decorated.resize(name.size() + 4, '\0');
  DecorateLocalName(decorated.data(), memberContext);
  return LookupSymbol(decorated.data(), 1, &table);
}

// An already defined label, without creating anything.
bool DefinedLabel(const std::string& name, u32 tables, ADDR24* value) {
  if (!gFixupTablesMade) return false;
  std::optional<ADDR24> a = ReferenceSymbolDefined(name.c_str(), 0, tables | kFixLookupOnly, 0, 0, nullptr);
  if (!a) return false;
  *value = *a & 0xFFFFFF;
  return true;
}

std::string_view FileOfPath(const char* path) {
  std::string_view p = path != nullptr ? path : "";
  std::size_t slash = p.find_last_of("/\\");
  return slash == std::string_view::npos ? p : p.substr(slash + 1);
}

// The entry a label or equate defines: the existing one (Duplicate when it is
// defined already) or a new declaration. In #precompile mode an existing entry
// becomes replaceable: neither a duplicate nor a clash with its declaration.
SymbolEntry* EntryToDefine(const std::string& name, bool global, bool label, bool* duplicate) {
  *duplicate = false;
  if (!TableReady(gGlobalSymTable) || !SymbolTableName(name)) return nullptr;
  SymbolEntry* e = FindEntry(name);
  if (e == nullptr) {
    return global ? DeclareSymbol(name.c_str(), kGlobalLabelModifiers, kGlobalLabelType, 0, kSymGlobal, nullptr, 0)
                  : DeclareSymbol(name.c_str(), kLocalLabelModifiers, kCodeLabelType, 0, kSymAsmLabel, nullptr, 0);
  }
  if (gPrecompileMode != 0 && !e->replaceable) {
    NoteSymbolChange(e);
    e->replaceable = true;
  }
  if (e->replaceable) return e;
  if (e->value != 0) {
    *duplicate = true;
    return e;
  }
  if (label && e->address != gNoAddress) {
    std::string file(FileOfPath(e->file));
    ReportErrorHere(kMsgLabelClash, name.c_str(), name.c_str(), static_cast<int>(e->line), file.c_str());
  }
  return e;
}

// Defines the name for the fixups: a local name also completes (and then
// forgets) references queued under it globally.
void DefineForFixups(const std::string& name, ADDR24 address, bool global) {
  if (!gFixupTablesMade) return;
  const KxString held(name.c_str());
  if (global) {
    DefineHeldSymbol(held, address, kFixGlobal);
  } else {
    DefineLocalHeldSymbol(held, address);
  }
}

AsmDefineResult Define(const std::string& name, ADDR24 address, bool global, bool label) {
  bool duplicate = false;
  SymbolEntry* e = EntryToDefine(name, global, label, &duplicate);
  // A second definition changes nothing: the first stays in force everywhere.
  if (duplicate) return AsmDefineResult::Duplicate;
  DefineForFixups(name, address, global);
  if (e != nullptr) {
    NoteSymbolChange(e);
    e->address = address;
    e->value = 1;
  }
  return AsmDefineResult::Defined;
}

}  // namespace

bool CompilerAsmNames::Lookup(const std::string& name, ADDR24* value) {
  AsmOperandName found;
  if (!LookupOperand(name, 0, &found)) return false;
  *value = found.value;
  return true;
}

void CompilerAsmNames::Reference(const std::string& name, const AsmReference& reference) {
  // The long call's record (a copy of the file name) only for a long call.
  std::optional<LcallFixup> longCall;
  if (reference.longCall) longCall = LcallFixup{static_cast<u16>(reference.line), reference.file, 1, reference.bank};
  ReferenceSymbol(name.c_str(), reference.location, reference.kind, reference.addend, reference.opcode,
                  longCall ? &*longCall : nullptr);
}

AsmDefineResult CompilerAsmNames::DefineLabel(const std::string& name, ADDR24 address, bool global) {
  return Define(name, address & 0xFFFFFF, global, true);
}

AsmDefineResult CompilerAsmNames::DefineEquate(const std::string& name, u16 value, bool global) {
  return Define(name, value, global, false);
}

bool CompilerAsmNames::MacroNumber(const std::string& name, i16* value) {
  const char* body = LookupMacroBody(name.c_str());
  return body != nullptr && ParseMacroNumber(body, value);
}

bool CompilerAsmNames::LookupOperand(const std::string& name, i32 memberContext, AsmOperandName* found) {
  *found = AsmOperandName{};
  if (KnownOperand(FindIn(gLocalSymTable, name), found)) return true;
  if (KnownOperand(FindMember(gLocalSymTable, name, memberContext), found)) return true;
  if (DefinedLabel(name, kFixLocal, &found->value)) return true;
  if (DefinedLabel(name, kFixLocal | kFixGlobal, &found->value)) {
    // A global object is defined as a label too; its entry still gives the
    // structure it opens and its size.
    SymbolEntry* e = FindIn(gGlobalSymTable, name);
    if (e != nullptr && !IsMember(*e)) TakeTypeOf(*e, found);
    return true;
  }
  if (KnownOperand(FindIn(gGlobalSymTable, name), found)) return true;
  if (KnownOperand(FindMember(gGlobalSymTable, name, memberContext), found)) return true;
  i16 number = 0;
  if (!MacroNumber(name, &number)) return false;
  found->value = static_cast<u16>(number);
  return true;
}

i32 CompilerAsmNames::StructTag(const std::string& name) {
  int code = FindTag(name.c_str());
  return code >= kFirstTagCode && GetTagKind(code) != kTagEnum ? code : 0;
}

u32 CompilerAsmNames::StructSize(i32 type) {
  int size = GetTagSize(type);
  return size > 0 ? static_cast<u32>(size) : 0;
}

CompilerAsmNames& CompilerAsmNameTable() {
  static CompilerAsmNames table;
  return table;
}

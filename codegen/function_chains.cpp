/*
 * Gathers chain members by name while a unit is compiled, then turns each chain into a function in
 * root code. The Make and Add functions fill gChains; EmitGlobalInitChain walks the names and has
 * EmitChain write the calls. The result either becomes a symbol of its own or is hooked into the
 * tail of a chain the BIOS defined. CreateFuncChainTable has to run before members are added,
 * since it discards what the tables hold.
 */
#include "codegen/function_chains.h"

#include <map>
#include <set>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/code_output.h"
#include "codegen/compile_modes.h"
#include "codegen/value_move.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"
#include "support/word_order.h"

void (*gEmitFuncblkInitsHook)() = nullptr;

namespace {

struct WordOrderLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return CompareWordOrder(a.c_str(), b.c_str()) < 0;
  }
};

struct ChainTables {
  // The comparison also decides identity: two spellings that CompareWordOrder reports as equal are
  // one chain in these three tables.
  std::set<std::string, WordOrderLess> names;
  std::map<std::string, std::vector<ADDR24>, WordOrderLess> segchainMembers;
  std::map<std::string, std::vector<std::string>, WordOrderLess> funcchainMembers;
};

ChainTables gChains;

// Symbol states of a chain: who defined it.
constexpr i16 kChainUndefined = 0;
constexpr i16 kChainDefinedByProgram = 1;
constexpr i16 kChainDefinedByBios = 2;

// A chain symbol keeps its definition state in the symbol's extra word.
i16& DefinitionState(SymbolEntry& chain) { return chain.extra; }

void SaveBank() {
  if (IsQuendle()) {
    EmitConstantLine("ld a, xpc");
  } else {
    EmitConstantLine("in0 a, (0x38)");
  }
}

void RestoreBank() {
  if (IsQuendle()) {
    EmitConstantLine("ld xpc, a");
  } else {
    EmitConstantLine("out0 (0x38), a");
  }
}

// RestoreBank serves here to select the fragment's page, since it writes whatever A holds. The
// page stays selected after the call; a later fragment in the window selects its own, and the
// chain's tail brings back the caller's.
void CallFragment(ADDR24 start) {
  if (Addr24InWindow(start)) {
    EmitAsmLine("ld a, %d", Addr24Bank(start));
    RestoreBank();
  }
  // A Quendle fragment in extended memory ends with lret: reach it by lcall.
  u8 opcode = IsQuendle() && Addr24InWindow(start) ? 0xCF : 0xCD;
  EmitCall(start, opcode, nullptr, nullptr);
}

SymbolEntry* FindGlobal(const std::string& name) {
  return gGlobalSymTable.slots.empty() ? nullptr : LookupSymbol(name.c_str(), 0, &gGlobalSymTable);
}

// Replaces the BIOS chain's tail by a jump just past this chain's opening.
void ExtendBiosChain(const SymbolEntry& bios, ADDR24 start) {
  // The jump skips this chain's opening, because the BIOS chain has already pushed the bank and a
  // second push would leave the stack unbalanced at ret. With a Quendle start of 1234h the target
  // is 1237h, so the bytes are C7h, 37h, 12h and the bank.
  ADDR24 into = Addr24Add(start, ChainOpeningSize());
  u8 bytes[4] = {0, static_cast<u8>(Addr24Logical(into)), static_cast<u8>(Addr24Logical(into) >> 8),
                 static_cast<u8>(Addr24Bank(start))};
  if (IsQuendle()) {
    bytes[0] = 0xC7;  // ljp
    EmitDownloadBytes(4, bios.secondAddress, bytes);
  } else {
    bytes[0] = 0xC3;  // jp: both chains lie in root
    EmitDownloadBytes(3, bios.secondAddress, bytes);
  }
}

void DefineChain(const std::string& name, ADDR24 start, ADDR24 tail) {
  DefineSymbol(name.c_str(), start, kFixGlobal);
  SymbolEntry* chain = FindGlobal(name);
  if (chain == nullptr) chain = DeclareSymbol(name.c_str(), 0, 11, 0, kSymGlobal, nullptr, 0);
  if (chain == nullptr) return;
  // A state already set means that the chain has a definition: the name is reported and the
  // earlier address and tail stay.
  if (DefinitionState(*chain) != kChainUndefined) {
    ReportErrorHere(kMsgDuplicateName, name.c_str());
    return;
  }
  NoteSymbolChange(chain);
  chain->address = start;
  // The tail's address is kept because ExtendBiosChain writes its jump there.
  chain->secondAddress = tail;
  DefinitionState(*chain) = gCompilingBios != 0 ? kChainDefinedByBios : kChainDefinedByProgram;
}

void EmitChain(const std::string& name) {
  SelectCodeCache(gRootCodeCache->current);
  ADDR24 start = CurrentCodeAddress();
  SaveBank();
  EmitConstantLine("push af");
  // Indexing makes an empty list for a name without members, so such a chain still gets its
  // opening and tail and can be called.
  for (ADDR24 fragment : gChains.segchainMembers[name]) CallFragment(fragment);
  for (const std::string& function : gChains.funcchainMembers[name]) EmitRuntimeCall(function.c_str());
  if (name == kGlobalInitChain && gEmitFuncblkInitsHook != nullptr) gEmitFuncblkInitsHook();
  ADDR24 tail = CurrentCodeAddress();
  EmitConstantLine("pop af");
  RestoreBank();
  EmitConstantLine("ret");
  SymbolEntry* existing = FindGlobal(name);
  // When a BIOS chain is extended, its symbol keeps its address and state: callers enter the BIOS
  // chain and reach this one through the patched tail.
  if (existing != nullptr && DefinitionState(*existing) == kChainDefinedByBios && gCompilingBios == 0) {
    ExtendBiosChain(*existing, start);
  } else {
    DefineChain(name, start, tail);
  }
}

}  // namespace

int ChainOpeningSize() { return IsQuendle() ? 3 : 4; }
// The tail must have room for the jump that may replace it: the 4-byte ljp fills the Quendle's 4
// bytes, and the 3-byte jp fits in the Z180's 5.
int ChainTailSize() { return IsQuendle() ? 4 : 5; }

void CreateFuncChainTable() {
  gChains = ChainTables{};
  gChains.names.insert(kGlobalInitChain);
}

void FreeFuncChainTable() { gChains = ChainTables{}; }

void MakeFuncChain(const std::string& chain) { gChains.names.insert(chain); }

void AddFuncToChain(const std::string& chain, const std::string& function) {
  gChains.names.insert(chain);
  gChains.funcchainMembers[chain].push_back(function);
  ReferenceLabelAt(function.c_str(), kFixNothing, 0);
}

void AddSegchainFunction(const std::string& chain, ADDR24 start) {
  gChains.names.insert(chain);
  gChains.segchainMembers[chain].push_back(start);
}

void EmitGlobalInitChain() {
  for (const std::string& name : gChains.names) EmitChain(name);
  // Unlike CreateFuncChainTable, this leaves out even "_GLOBAL_INIT".
  gChains = ChainTables{};
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "codegen/function_chains",
                                            CreateFuncChainTable);
}  // namespace

/*
 * Connects the preprocessor's directive callbacks to the functions that do the work. Most methods
 * forward in one line, while the two chain directives read their operands from the line themselves
 * before they call the chain code. Names are read in order, and the first one missing reports its
 * own message and ends the directive, so a chain is not touched with half its operands.
 */
#include "frontend/directive_handlers.h"

#include "codegen/compile_modes.h"
#include "codegen/function_chains.h"
#include "codegen/target_cpu.h"
#include "frontend/bios_pragmas.h"
#include "frontend/directive_texts.h"
#include "frontend/origin_directives.h"
#include "frontend/board_state.h"
#include "frontend/unit_loop.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/libraries/library_host.h"
#include "resources/message_names.h"

void CompilerDirectiveHandlers::HandleUseDirective() { ReadUseDirective(); }
void CompilerDirectiveHandlers::HandleMessageDirective(i16 kind) { ReportMessageDirective(kind); }
void CompilerDirectiveHandlers::HandleOriginDirective(OriginKind kind) { CarryOutOriginDirective(kind); }
void CompilerDirectiveHandlers::ReportIncludeNotSupported() { RefuseInclude(); }
// The leading `::` selects the global function of the same name; without it the method would call
// itself without end.
void CompilerDirectiveHandlers::SetTargetCpu(CpuKind kind) { ::SetTargetCpu(kind); }
void CompilerDirectiveHandlers::BeginBiosCompile() { BeginBiosSource(); }
void CompilerDirectiveHandlers::EndBiosCompile() { EndBiosSource(); }
void CompilerDirectiveHandlers::HandleMemmapDirective() { ::HandleMemmapDirective(); }
void CompilerDirectiveHandlers::HandleClassDirective() { ::HandleClassDirective(); }
// The flag is narrowed to exactly 0 or 1, so a caller's 2 or -1 arrives as 1.
void CompilerDirectiveHandlers::SetDebugMode(u8* flags, int on) { ::SetDebugMode(flags, on != 0 ? 1 : 0); }

namespace {
// A name of the directive line; false after the message.
bool ReadDirectiveName(char* name, int msg) {
  if (ReadIdentifier(name, 0) != 0) return true;
  ReportErrorHere(msg);
  return false;
}
}  // namespace

void CompilerDirectiveHandlers::HandleFuncchainDirective() {
  // In BIOS code mode the directive is refused until GetBiosReady() is nonzero, unless the library
  // host compiles the BIOS first. The names are then left unread.
  if (gBiosCodeMode != 0 && !LibHost().CompileBiosFirst() && GetBiosReady() == 0) {
    ReportErrorHere(kMsgFuncchainBeforeBiosReady);
    return;
  }
  char chain[kMaxIdentifierBytes + 1];
  char function[kMaxIdentifierBytes + 1];
  if (!ReadDirectiveName(chain, kMsgChainNameExpected)) return;
  if (!ReadDirectiveName(function, kMsgChainFunctionExpected)) return;
  AddFuncToChain(chain, function);
}

void CompilerDirectiveHandlers::HandleMakechainDirective() {
  char chain[kMaxIdentifierBytes + 1];
  if (ReadDirectiveName(chain, kMsgChainNameExpected)) MakeFuncChain(chain);
}

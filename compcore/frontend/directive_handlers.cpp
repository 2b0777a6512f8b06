/*
 * Connects the directive handler interface to the free functions that carry the directives out,
 * with no state of its own.
 */
#include "compcore/frontend/directive_handlers.h"

#include "codegen/target_cpu.h"
#include "compcore/frontend/bios_pragmas.h"
#include "compcore/frontend/directive_texts.h"
#include "compcore/frontend/origin_directives.h"
#include "compcore/frontend/unit_loop.h"

void CompilerDirectiveHandlers::HandleUseDirective() { ReadUseDirective(); }
void CompilerDirectiveHandlers::HandleMessageDirective(i16 kind) { ReportMessageDirective(kind); }
void CompilerDirectiveHandlers::HandleOriginDirective(OriginKind kind) { CarryOutOriginDirective(kind); }
void CompilerDirectiveHandlers::ReportIncludeNotSupported() { RefuseInclude(); }
// The leading :: selects the free function of the same name; without it the method would call
// itself. The memmap, class and debug handlers rely on this too.
void CompilerDirectiveHandlers::SetTargetCpu(CpuKind kind) { ::SetTargetCpu(kind); }
void CompilerDirectiveHandlers::BeginBiosCompile() { BeginBiosSource(); }
void CompilerDirectiveHandlers::EndBiosCompile() { EndBiosSource(); }
void CompilerDirectiveHandlers::HandleMemmapDirective() { ::HandleMemmapDirective(); }
void CompilerDirectiveHandlers::HandleClassDirective() { ::HandleClassDirective(); }
// Any nonzero value is passed on as 1.
void CompilerDirectiveHandlers::SetDebugMode(u8* flags, int on) { ::SetDebugMode(flags, on != 0 ? 1 : 0); }

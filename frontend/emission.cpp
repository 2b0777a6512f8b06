/*
 * Emits the front end's code and data and, when a trace is set, tells it of each piece. A mark
 * holds the point up to which code has been reported; bytes emitted after it go out as a run
 * before the next assembly line, and the mark then moves up. One assembly line can be pending: its
 * start address is noted before it is assembled and its bytes are read back afterwards. Without a
 * trace the same emission takes place and the marks are left alone.
 */
#include "frontend/emission.h"

#include <cstdarg>
#include <cstdio>

#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/code_output.h"
#include "codegen/far_call_stubs.h"
#include "codegen/memory_config.h"
#include "frontend/front_end_state.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

namespace {

EmitTrace* gTrace = nullptr;
// The line a reader handed to the assembler, traced with its bytes once
// assembled.
std::string gPendingLine;
ADDR24 gPendingStart = 0;
EmitCache* gPendingCache = nullptr;
bool gPending = false;
// The end of the code the trace has been told of.
EmitCache* gCodeMarkCache = nullptr;
ADDR24 gCodeMark = 0;

// Reads back what the cache received from start up to its current address: from 0x100 to 0x103 it
// returns the bytes at offsets 0, 1 and 2. The result is empty when another cache is now current,
// when nothing was added, or when the distance exceeds 4096.
std::vector<u8> CodeSince(EmitCache* cache, ADDR24 start) {
  std::vector<u8> bytes;
  if (cache != gCurrentCodeCache) return bytes;
  // Distance and steps in physical terms: code past a page end keeps its view.
  i32 count = Addr24Distance(cache->current, start);
  if (count <= 0 || count > 4096) return bytes;
  for (i32 i = 0; i < count; ++i) bytes.push_back(cache->ReadByte(Addr24Step(start, i)));
  return bytes;
}

void MarkCode() {
  gCodeMarkCache = gCurrentCodeCache;
  gCodeMark = gCurrentCodeCache != nullptr ? gCurrentCodeCache->current : 0;
}

void FinishPendingLine() {
  if (!gPending) return;
  gPending = false;
  gTrace->AsmLine(gPendingLine, gPendingStart, CodeSince(gPendingCache, gPendingStart));
  MarkCode();
}

constexpr u32 kStubDefineFlags = 0x402;

}  // namespace

void EmitRootStub(SymbolEntry* function, ADDR24 entry, StubForm form) {
  const bool pending = form == StubForm::kPending;
  NoteSymbolChange(function);
  // The address is taken from the root cache before the first instruction, while the lines go to
  // the current cache, so the root cache must be the current one on entry.
  function->thirdAddress = gRootCodeCache->current;
  // The return address is lifted into DE so that XPC can go beneath it. XPC is pushed as the high
  // byte of a pair, `inc sp` discards the low byte, and the return address goes back on top, which
  // leaves a one-byte XPC below it.
  EmitFrontEndAsmLine("pop de");
  EmitFrontEndAsmLine(pending ? "ld a,xpc" : "ld a, xpc");
  EmitFrontEndAsmLine(pending ? "ld b, a" : "ld h, a");
  EmitFrontEndAsmLine(pending ? "push bc" : "push hl");
  EmitFrontEndAsmLine("inc sp");
  EmitFrontEndAsmLine("push de");
  EmitFrontEndAsmLine("ljp %d", static_cast<int>(entry));
}

void SetEmitTrace(EmitTrace* trace) { gTrace = trace; }

void TraceCodeBytes() {
  if (gTrace == nullptr || gCurrentCodeCache == nullptr) return;
  FinishPendingLine();
  // If the cache was switched since the mark, the addresses cannot be compared; no run is reported
  // and a new mark is set.
  if (gCodeMarkCache == gCurrentCodeCache) {
    std::vector<u8> bytes = CodeSince(gCodeMarkCache, gCodeMark);
    if (!bytes.empty()) gTrace->CodeBytes(gCodeMark, bytes);
  }
  MarkCode();
}

void MarkTracedCode() {
  if (gTrace != nullptr) MarkCode();
}

void TraceAsmLine(const char* text) {
  if (gTrace == nullptr) return;
  // Completes an earlier pending line and reports loose code first, so the trace hears of the
  // pieces in the order they were emitted.
  TraceCodeBytes();
  gPending = true;
  gPendingLine = text;
  gPendingCache = gCurrentCodeCache;
  gPendingStart = gCurrentCodeCache->current;
}

void AssembleTraced(const char* text, bool debug) {
  TraceAsmLine(text);
  AssembleText(text, debug);
  if (gTrace != nullptr) FinishPendingLine();
}

void EmitFrontEndAsmLine(const char* format, ...) {
  // Text beyond 255 characters is cut off by vsnprintf.
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  TraceAsmLine(line);
  // The finished line goes through "%s" so that a percent sign in it is not read as a format
  // again.
  EmitAsmLine("%s", line);
  if (gTrace != nullptr) FinishPendingLine();
}

ADDR24 EmitDataBytes(const u8* bytes, int count) {
  if (gTrace != nullptr) {
    FinishPendingLine();
    TraceCodeBytes();
  }
  ADDR24 start = gCurrentDataCache->current;
  gCurrentDataCache->EmitByteArray(bytes, count);
  if (gTrace != nullptr && count > 0) gTrace->DataBytes(start, std::vector<u8>(bytes, bytes + count));
  // Data placed among the code is not shown again as code.
  if (gTrace != nullptr && gCurrentDataCache == gCurrentCodeCache) MarkCode();
  return start;
}

ADDR24 EmitDataBytes(const std::vector<u8>& bytes) {
  return EmitDataBytes(bytes.data(), static_cast<int>(bytes.size()));
}

ADDR24 ReserveDataBytes(i32 count) {
  i32 physical = static_cast<i32>(Addr24ToPhysical(gVariableCachePtr->current));
  // The check is made on the address the block would reach: 0x10 bytes below 0x9000 end at 0x8FF0,
  // which may equal the boundary but not lie under it. On failure nothing is filled.
  if (physical - count < static_cast<i32>(gMemoryConfiguration->DataBoundary())) {
    ReportFatalHere(kMsgStaticDataPastBoundary);
    return gVariableCachePtr->current;
  }
  gVariableCachePtr->Fill(0x00, count);
  return gVariableCachePtr->current;
}

ADDR24 ReserveStaticData(i32 count) {
  ADDR24 address = ReserveDataBytes(count);
  if (gTrace != nullptr && count > 0) gTrace->Reserved(address, count);
  return address;
}

void WriteXmemBytes(ADDR24 address, const std::vector<u8>& bytes) {
  if (bytes.empty()) return;
  // The length is passed as a u16, so one call can carry at most 65535 bytes.
  EmitDownloadBytes(static_cast<u16>(bytes.size()), address, bytes.data());
  if (gTrace != nullptr) gTrace->DataBytes(address, bytes);
}

void EmitFarCallStubs(i16 /*unused*/) {
  // Stubs belong in root memory, so when the current code lies in the extended-memory window the
  // root cache is selected for the whole routine and the extended one again at the end.
  bool switched = Addr24Logical(CurrentCodeAddress()) >= gXmemWindowStart;
  if (switched) SelectCodeCache(gRootCodeCache->current);
  // The stubs load XPC, which the Z180 lacks: its far calls go through the
  // bouncers, never through stubs.
  if (XmemWithoutBouncers()) {
    while (SymbolEntry* function = TakeFarCallStub()) {
      // Read before the stub is emitted, since emitting moves the cache's address on.
      const ADDR24 stub = gRootCodeCache->current;
      EmitRootStub(function, function->address, StubForm::kPending);
      // The references that wait for the stub take its address.
      DefineSymbol(function->name, stub, kStubDefineFlags);
    }
  }
  EmitPooledStrings();
  if (switched) SelectCodeCache(CurrentXmemAddress());
}

void EmitPooledStrings() {
  auto& pool = gSideTables.stringPool;
  // Each literal is erased once written, so the pool is empty afterwards and a second call emits
  // nothing.
  for (auto it = pool.begin(); it != pool.end(); it = pool.Erase(it)) {
    // The label is defined before the bytes go out, so it names the first character. The literal
    // `ab` then takes three bytes with its closing zero.
    DefineAndForgetSymbol(it->second.c_str(), gCurrentDataCache->current, 1);
    std::vector<u8> bytes(it->first.begin(), it->first.end());
    bytes.push_back(0);
    EmitDataBytes(bytes);
  }
}

namespace {
// The trace is not owned, so its pointer must not outlive the run. gPendingStart needs no reset,
// because it is set again whenever a line becomes pending.
void ResetEmission() {
  gTrace = nullptr;
  gPending = false;
  gPendingLine.clear();
  gPendingCache = nullptr;
  gCodeMarkCache = nullptr;
  gCodeMark = 0;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kRun, "frontend/emission", ResetEmission);
}  // namespace

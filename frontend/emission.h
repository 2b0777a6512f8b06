// Emission routines of the front end: data bytes into the data cache,
// static storage, bytes written straight into extended memory, traced
// assembly, and the far-call stubs and string literals that a function or a
// unit-level item leaves pending.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

// An observer of what the front end emits (the stage tool shows it per
// source line). Not owned; null: none.
class EmitTrace {
 public:
  virtual ~EmitTrace() = default;
  // An assembly line and the code bytes it became.
  virtual void AsmLine(const std::string& text, ADDR24 address, const std::vector<u8>& bytes) = 0;
  // Data bytes (into constant memory or straight into extended memory).
  virtual void DataBytes(ADDR24 address, const std::vector<u8>& bytes) = 0;
  // Zeroed static storage reserved.
  virtual void Reserved(ADDR24 address, int count) = 0;
  // Code bytes that the code generator emitted (prologs, jumps, the code of
  // statements), in runs between the traced assembly lines.
  virtual void CodeBytes(ADDR24 /*address*/, const std::vector<u8>& /*bytes*/) {}
};
void SetEmitTrace(EmitTrace* trace);

// Tells the trace of the code emitted since the last traced line or run.
void TraceCodeBytes();
// Code before this point is not shown as such runs.
void MarkTracedCode();
// Assembles one line (several instructions may be separated by '$') into
// the current code cache.
void AssembleTraced(const char* text, bool debug);
// The line of a front-end routine (formatted), assembled and traced.
void EmitFrontEndAsmLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Tells the trace of a line the assembler is handed by another reader.
void TraceAsmLine(const char* text);

// Appends bytes to the current data cache; returns the address of the first.
ADDR24 EmitDataBytes(const u8* bytes, int count);
ADDR24 EmitDataBytes(const std::vector<u8>& bytes);
// Reserves count zero bytes of static data in the variable cache (which fills
// downward); fatal error 522 when they would pass the data boundary.
ADDR24 ReserveDataBytes(i32 count);
// Reserves zeroed static storage (ReserveDataBytes) and tells the trace;
// returns the object's address.
ADDR24 ReserveStaticData(i32 count);
// Writes bytes at an extended-memory address straight into the image,
// outside the caches.
void WriteXmemBytes(ADDR24 address, const std::vector<u8>& bytes);

// Emits the pending root stubs of extended-memory functions (with No
// Bouncers) and the pooled string literals; the code cache current before
// stays current.
void EmitFarCallStubs(i16 unused);

// A root stub that enters an extended-memory function from a plain call as a
// far call would (the caller's XPC below the return address), emitted into
// the current code cache and kept as the function's stub address. The stubs
// a function's own definition writes and those that wait for the end of a
// function keep the register pairs each has always used.
enum class StubForm { kAtDefinition, kPending };
struct SymbolEntry;
void EmitRootStub(SymbolEntry* function, ADDR24 entry, StubForm form);
// Emits the pooled string literals into the current data cache, each under
// its label.
void EmitPooledStrings();

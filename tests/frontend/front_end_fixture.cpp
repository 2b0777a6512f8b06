/*
 * Runs one program text at a time through a compile session and reads the outcome back from the
 * compiler's global state: the diagnostics list, the global symbol table and the image. Because
 * that state outlives a session, it is reset both before and after a test.
 */
#include "tests/frontend/front_end_fixture.h"

#include <cstdio>

#include "compcore/input/diagnostics.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "support/session_reset.h"

FrontEndTest::FrontEndTest() : texts_(std::map<int, std::string>{}) { ResetCompileSession(); }

FrontEndTest::~FrontEndTest() {
  // The session goes first, so its destructor runs before the global state is reset.
  session.reset();
  ResetCompileSession();
}

void FrontEndTest::Begin(const std::string& text, CpuKind cpu) {
  // Assignment alone would construct the new session while the old one still existed.
  session.reset();
  session = std::make_unique<UnitCompileSession>(cpu, "t.c", text);
}

bool FrontEndTest::Compile(const std::string& text, CpuKind cpu) {
  Begin(text, cpu);
  return session->Run();
}

std::vector<std::string> FrontEndTest::Diagnostics() const {
  std::vector<std::string> out;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next)
    out.push_back(std::to_string(e->line) + ":" + std::to_string(e->column) + ":" + std::to_string(e->number));
  return out;
}

std::vector<int> FrontEndTest::Numbers() const {
  std::vector<int> out;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) out.push_back(e->number);
  return out;
}

SymbolEntry* FrontEndTest::Global(const char* name) const { return LookupSymbol(name, 0, &gGlobalSymTable); }

std::vector<u8> FrontEndTest::Bytes(ADDR24 address, int count) const {
  // Emitted bytes may still wait in the caches; the image read below would miss them.
  for (EmitCache* cache : {gRootCodeCache, gXmemCodeCache}) cache->Flush();
  std::vector<u8> bytes(static_cast<size_t>(count));
  ReadShadowImage(address, count, bytes.data());
  return bytes;
}

std::vector<u8> FrontEndTest::BytesOf(const char* name, int count) const {
  SymbolEntry* e = Global(name);
  if (e == nullptr) return {};
  return Bytes(e->address, count);
}

std::string Hex(const std::vector<u8>& bytes) {
  std::string text;
  char b[4];
  for (u8 v : bytes) {
    std::snprintf(b, sizeof b, "%02X", v);
    // Separators go between bytes only, so n bytes give 3n - 1 characters.
    if (!text.empty()) text += ' ';
    text += b;
  }
  return text;
}

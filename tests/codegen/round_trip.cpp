/*
 * Walks the code one instruction at a time, turning the bytes at the current address into text and
 * assembling that text at the same address. Each instruction gets a new pair of sessions, the
 * decoding one closed before the encoding one opens. A mismatch is recorded and the walk goes on
 * after the original bytes.
 */
#include "tests/codegen/round_trip.h"

#include <algorithm>
#include <cstdio>

#include "debug/disasm.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "tests/codegen/asm_fixture.h"

std::vector<std::string> RoundTripFailures(CpuKind cpu, ADDR24 address, const std::vector<u8>& bytes) {
  std::vector<std::string> failures;
  size_t at = 0;
  while (at < bytes.size()) {
    std::vector<u8> rest(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    ADDR24 here = Addr24Add(address, static_cast<i32>(at));
    std::string text;
    i16 length = 0;
    {
      AsmSession decode(cpu);
      text = DisassembleForAssembler(here, rest);
      length = InstructionLength(rest.data(), rest.size());
    }
    // Undecodable bytes still advance the walk by one, so the loop ends.
    if (length <= 0) length = 1;
    std::vector<u8> original(rest.begin(), rest.begin() + std::min<std::ptrdiff_t>(length, rest.size()));
    AsmSession encode(cpu, false);
    ParseOriginDirective(1, gRootCodeCache, "code 0x00 0x0000 0xE000 apply");
    gRootCodeCache->RestartAt(here);
    encode.Assemble({text});
    std::vector<u8> again = encode.ImageBytes(here, static_cast<int>(original.size()));
    // Catches a longer encoding whose first bytes happen to agree.
    bool sameLength = Addr24Distance(gCurrentCodeCache->current, here) == static_cast<int>(original.size());
    if (again != original || !sameLength || !encode.Messages().empty()) {
      char where[16];
      std::snprintf(where, sizeof where, "%04X: ", static_cast<unsigned>(Addr24Logical(here)));
      failures.push_back(where + ShowBytes(original) + " -> " + text);
    }
    at += original.size();
  }
  return failures;
}

// Feeds arbitrary bytes as a whole compilation unit through the unit compile
// loop: declarations, initialisers, xdata and xstring tables, functions with
// their statements, costatements and cofunctions, directives and assembly.
// The first byte picks the processor (odd: Z180), so the corpus's programs
// start with ' ' (Quendle) or '!' (Z180). compile_unit.dict holds the
// dialect's tokens for streams of random tokens.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/unit_compile_session.h"
#include "platform/resource_module.h"
#include "support/kx_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool kStrings = (KxStringInit(), true);
  (void)kStrings;
  static TableResourceModule texts;
  gResModule = &texts;
  CpuKind cpu = (data[0] & 1) != 0 ? CpuKind::Z180 : CpuKind::Quendle;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    UnitCompileSession session(cpu, "fuzz.c", text);
    session.Run();
  }
  gResModule = nullptr;
  return 0;
}

// Assembles arbitrary text, line by line, on both instruction sets: nothing
// may crash, overrun or loop, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "asm/asm_names_memory.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/origins.h"
#include "isa/cpu_kind.h"
#include "support/xerr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  CpuKind cpu = (data[0] & 1) != 0 ? CpuKind::Z180 : CpuKind::Quendle;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  BeginAsmSession(cpu);
  MemoryAsmNames names;
  SetAsmNameTable(&names);
  gLoadFlags = kLoadListing | kLoadFlash;
  SelectEmitCacheSet();
  ParseOriginDirective(1, gRootCodeCache, "root 0 0x1000 0xC000 apply");
  size_t start = 0;
  try {
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      AssembleText(line.c_str(), (data[0] & 2) != 0);
      start = end + 1;
    }
  } catch (const xErr&) {
    // Fatal diagnostics end an assembly.
  }
  SetAsmNameTable(nullptr);
  ResetAsmReports();
  return 0;
}

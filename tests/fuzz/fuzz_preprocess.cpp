// Feeds arbitrary bytes through the whole line pipeline: input stack, logical
// lines, conditionals, directives and macro expansion. The first byte picks
// the compile kind; a byte 0x01 splits the rest into program text and the
// header text of a library "a.lib".
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/directive_stand_in.h"
#include "frontend/front_end_stand_in.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "asm/source_mode.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "platform/resource_module.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {

TableResourceModule& Texts() {
  static TableResourceModule texts({{739, "ERROR"},      {743, "%s: %s"},  {809, "%s: %s"},   {490, "%s"},
                                    {491, "%s"},         {492, "%c"},      {533, "%d"},       {537, "%s"},
                                    {539, "%d"},         {562, "%s %d"},   {750, "line %d"}, {2002, "%s"},
                                    {2108, "%c"},        {2139, "%s"},     {427, "constant"}, {463, "long"}});
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  gResModule = &Texts();
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string header;
  size_t split = bytes.find('\x01');
  if (split != std::string::npos) {
    header = bytes.substr(split + 1);
    bytes.resize(split);
  }
  MemoryProgramText program(bytes);
  MemoryLibraries libraries;
  libraries.AddLibrary("default.h", "");
  libraries.AddLibrary("a.lib", header);
  libraries.SetLinkedBodies(header);
  StandInDirectiveHandlers handlers;

  ResetCompileSession();
  gMainFileName = "fuzz.c";
  gCompilingBios = data[0] & 1;
  gTargetCpuKind = ((data[0] >> 1) & 1) != 0 ? CpuKind::Quendle : CpuKind::Z180;
  gAsmMode = (data[0] & 4) != 0 ? 0 : 1;
  SetProgramText(&program);
  SetLibraryServices(&libraries);
  SetDirectiveHandlers(&handlers);
  try {
    BeginInputCompile();
    while (ReadCompilerLine()) {
      // Walk the line as the compiler would, bracket tracking included.
      for (int i = 0; i < 4 && *gSrcCursor != 0; ++i) NextSourceChar();
      DiscardCurrentLine();
    }
    ClearBlockStack();
  } catch (const xErr&) {
  }
  EndProgramInput();
  SetDirectiveHandlers(nullptr);
  SetLibraryServices(nullptr);
  SetProgramText(nullptr);
  ResetCompileSession();
  gResModule = nullptr;
  return 0;
}

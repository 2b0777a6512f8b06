// The line pipeline over a generated source of 10,000 lines with macros and
// conditionals: logical lines per second (items_per_second).
#include <benchmark/benchmark.h>

#include <string>

#include "compcore/frontend/directive_stand_in.h"
#include "compcore/frontend/front_end_stand_in.h"
#include "compcore/input/input_foreign_state.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/scanner.h"
#include "platform/resource_module.h"
#include "support/session_reset.h"

namespace {

constexpr int kLines = 10000;

std::string GeneratedSource() {
  std::string text =
      "#define WIDTH 80\n"
      "#define AREA(w, h) ((w) * (h))\n"
      "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
      "#define CAT(a, b) a##b\n"
      "#define LEVEL 2\n";
  int n = 5;
  for (int i = 0; n < kLines; ++i) {
    switch (i % 8) {
      case 0: text += "int CAT(v, " + std::to_string(i) + ") = AREA(WIDTH, " + std::to_string(i) + ");\n"; break;
      case 1: text += "#if LEVEL > 1\n"; break;
      case 2: text += "  x = MAX(x, y) + 1; /* comment */\n"; break;
      case 3: text += "#else\n"; break;
      case 4: text += "  x = 0;\n"; break;
      case 5: text += "#endif\n"; break;
      case 6: text += "char *s = \"text \" \"joined\"; // tail\n"; break;
      default: text += "  call(a, b, c);\n"; break;
    }
    ++n;
  }
  return text;
}

void BM_LinePipeline(benchmark::State& state) {
  TableResourceModule texts({{739, "ERROR"}, {809, "%s: %s"}, {743, "%s: %s"}});
  gResModule = &texts;
  std::string source = GeneratedSource();
  MemoryProgramText program(source);
  MemoryLibraries libraries;
  libraries.AddLibrary("default.h", "");
  StandInDirectiveHandlers handlers;
  ResetCompileSession();
  SetProgramText(&program);
  SetLibraryServices(&libraries);
  SetDirectiveHandlers(&handlers);
  gMainFileName = "bench.c";
  i64 lines = 0;
  for (auto _ : state) {
    BeginInputCompile();
    while (ReadCompilerLine()) benchmark::DoNotOptimize(*gSrcCursor);
    EndProgramInput();
    lines += gCurrentLineNo;
    handlers.calls.clear();
  }
  state.SetItemsProcessed(lines);
  SetDirectiveHandlers(nullptr);
  SetLibraryServices(nullptr);
  SetProgramText(nullptr);
  ResetCompileSession();
  gResModule = nullptr;
}
BENCHMARK(BM_LinePipeline)->Unit(benchmark::kMillisecond);

}  // namespace

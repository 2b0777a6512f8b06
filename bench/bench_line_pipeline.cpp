// The line pipeline over a generated source of 10,000 lines with macros and
// conditionals: logical lines per second (items_per_second); and one line of
// macro calls nested in arguments, from a usual depth to 10,000 levels (which
// end with the limit error): bytes of the line per second.
#include <benchmark/benchmark.h>

#include <string>

#include "frontend/directive_stand_in.h"
#include "frontend/front_end_stand_in.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/scanner.h"
#include "platform/resource_module.h"
#include "support/session_reset.h"
#include "support/xerr.h"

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

// The compiler input set up over one program text for the life of the object.
class Pipeline {
 public:
  explicit Pipeline(const std::string& source)
      : texts_({{463, "long"}, {739, "ERROR"}, {809, "%s: %s"}, {743, "%s: %s"}}), program_(source) {
    gResModule = &texts_;
    libraries_.AddLibrary("default.h", "");
    ResetCompileSession();
    SetProgramText(&program_);
    SetLibraryServices(&libraries_);
    SetDirectiveHandlers(&handlers_);
    gMainFileName = "bench.c";
  }
  ~Pipeline() {
    SetDirectiveHandlers(nullptr);
    SetLibraryServices(nullptr);
    SetProgramText(nullptr);
    ResetCompileSession();
    gResModule = nullptr;
  }
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  // Reads every line; false when the compile stopped with a fatal error.
  bool Run() {
    bool complete = true;
    BeginInputCompile();
    try {
      while (ReadCompilerLine()) benchmark::DoNotOptimize(*gSrcCursor);
    } catch (const xCCErrOvflo&) {
      complete = false;
    }
    EndProgramInput();
    handlers_.calls.clear();
    return complete;
  }

 private:
  TableResourceModule texts_;
  MemoryProgramText program_;
  MemoryLibraries libraries_;
  StandInDirectiveHandlers handlers_;
};

void BM_LinePipeline(benchmark::State& state) {
  Pipeline pipeline(GeneratedSource());
  i64 lines = 0;
  for (auto _ : state) {
    pipeline.Run();
    lines += gCurrentLineNo;
  }
  state.SetItemsProcessed(lines);
}
BENCHMARK(BM_LinePipeline)->Unit(benchmark::kMillisecond);

// f(f(...f(1)...)); with the given depth.
void BM_NestedCallsInArguments(benchmark::State& state) {
  const auto depth = static_cast<size_t>(state.range(0));
  std::string line;
  for (size_t i = 0; i < depth; ++i) line += "f(";
  line += "1" + std::string(depth, ')') + ";";
  Pipeline pipeline("#define f(x) x\n" + line);
  bool complete = true;
  for (auto _ : state) complete = pipeline.Run();
  state.SetBytesProcessed(static_cast<i64>(state.iterations() * line.size()));
  state.SetLabel(complete ? "expanded" : "limit error");
}
BENCHMARK(BM_NestedCallsInArguments)->Arg(10)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// The desktop program as a process: `vek --version` against a bare Qt
// application (a program linked with Qt Widgets that prints a line), and a
// script that types a text of N characters into a new editor, whose time per
// character stays the same for any N (counter per_char_us). Goals: the
// version within 2 ms of the bare Qt application; typing linear.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scratch_folder.h"

#ifdef VEK_DESKTOP_PROGRAM
#include "bench/stage_tool_run.h"

namespace {

void TimeRuns(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  double cpu = 0;
  for (auto _ : state)
    if (RunProgram(program, args, &cpu) != 0) state.SkipWithError("the program failed");
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_VekVersion(benchmark::State& state) { TimeRuns(state, VEK_DESKTOP_PROGRAM, {"--version"}); }
BENCHMARK(BM_VekVersion)->Unit(benchmark::kMillisecond);

void BM_BareQtApplication(benchmark::State& state) { TimeRuns(state, VEK_BARE_QT_PROGRAM, {"--version"}); }
BENCHMARK(BM_BareQtApplication)->Unit(benchmark::kMillisecond);

// A script that opens a new editor and types N characters into it as one
// line of text (the editor breaks it into lines of its longest length); the
// time of the same script without the text is taken off, so that what is
// left is the typing.
class TypingScript {
 public:
  std::string Write(long characters, bool typed) {
    const std::string path = dir_.path() + "/type" + std::to_string(characters) + (typed ? "" : "-none") + ".vks";
    std::ofstream out(path);
    out << "command File/New\n";
    if (typed) {
      out << "type ";
      for (long i = 0; i < characters; ++i) out << static_cast<char>('a' + i % 26);
      out << "\n";
    }
    return path;
  }
  std::vector<std::string> Args(const std::string& script) const {
    return {"--platform", "offscreen", "--settings", dir_.path() + "/vek.reg", "--script", script};
  }

 private:
  ScratchFolder dir_;
};

double WallSeconds(const std::string& program, const std::vector<std::string>& args, bool* ok) {
  double cpu = 0;
  const auto start = std::chrono::steady_clock::now();
  *ok = RunProgram(program, args, &cpu) == 0 && *ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScriptTypes(benchmark::State& state) {
  TypingScript scripts;
  const long characters = state.range(0);
  const std::string typed = scripts.Write(characters, true);
  const std::string bare = scripts.Write(characters, false);
  double typing = 0;
  bool ok = true;
  for (auto _ : state) {
    const double with = WallSeconds(VEK_DESKTOP_PROGRAM, scripts.Args(typed), &ok);
    const double without = WallSeconds(VEK_DESKTOP_PROGRAM, scripts.Args(bare), &ok);
    typing += with - without;
    state.SetIterationTime(with);
  }
  if (!ok) state.SkipWithError("a script failed");
  state.counters["per_char_us"] =
      benchmark::Counter(typing * 1e6 / static_cast<double>(characters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScriptTypes)->Arg(1000)->Arg(20000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
#endif

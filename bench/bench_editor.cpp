// The source editor's model over a file of 100,000 lines: opening it (the
// buffer holds its first 10,000 lines, the editor's limit), scrolling to its
// end with the lines of the last screen laid out for painting, and one
// keystroke typed into the middle of the text (a cycle of typing and Enter).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "gui/editor/editor_pane.h"
#include "platform/ui_facade.h"
#include "support/session_reset.h"

namespace {

constexpr int kFileLines = 100000;

// The file, made once in a folder of its own.
const std::string& SourceFile() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vek-bench-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string(".");
    std::string file = dir + "/big.c";
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kFileLines; ++i)
      out << "\tcount = count + " << i << ";  /* line " << i << " of the generated text */\n";
    return file;
  }();
  return path;
}

// Boxes (the limit's message) are recorded, not printed.
struct QuietUi {
  QuietUi() { SetUi(&ui); }
  ~QuietUi() { SetUi(nullptr); }
  RecordingUi ui;
};

std::unique_ptr<EditorPaneModel> OpenPane() {
  auto pane = EditorPaneModel::Open(SourceFile());
  pane->SetCellSize(8, 16);
  pane->SetClientSize(8 * 120, 16 * 50);
  return pane;
}

void BM_OpenLargeFile(benchmark::State& state) {
  QuietUi quiet;
  int lines = 0;
  for (auto _ : state) {
    auto pane = OpenPane();
    lines = pane->GetLineCount();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines_loaded"] = lines;
  state.counters["file_lines"] = kFileLines;
}
BENCHMARK(BM_OpenLargeFile)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state) {
  QuietUi quiet;
  auto pane = OpenPane();
  for (auto _ : state) {
    pane->SetCaretPosition(0);
    pane->SetCaretPosition(pane->EndOfText());
    std::size_t segments = 0;
    for (int line = pane->top_line(); line < pane->bottom_line(); ++line)
      segments += pane->LineSegments(line, pane->left_column(), pane->right_column()).size();
    benchmark::DoNotOptimize(segments);
  }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeInTheMiddle(benchmark::State& state) {
  QuietUi quiet;
  auto pane = OpenPane();
  pane->SetCaretPosition(PackPosition(pane->GetLineCount() / 2, 5));
  int typed = 0;
  for (auto _ : state) {
    // A line of 40 characters, then Enter; the text stays below the limits.
    pane->Char(++typed % 41 == 0 ? 13 : 'x');
    if (pane->GetLineCount() >= cBufLine::kMaxLines - 1) {
      state.PauseTiming();
      pane = OpenPane();
      pane->SetCaretPosition(PackPosition(pane->GetLineCount() / 2, 5));
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_KeystrokeInTheMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace

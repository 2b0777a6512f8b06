// vekstage compile [--cpu quendle|z180] [--project FILE.vkp] [--out DIR] [--epoch SECONDS] [--no-cache] FILE.c
// The full compile (the BIOS for its symbols, then the program): writes the
// download listing, the binary image, the HEX file, the map file and the
// debug-point dump in DIR (default: beside the source) and prints the
// diagnostics and a summary. --epoch builds with a stopped clock (the same
// image every time). The BIOS image step is kept in the user's cache folder
// and taken from it while nothing it reads has changed; --no-cache (or
// VEK_NO_CACHE=1) compiles it every time.
//
// vekstage compile --asm [--cpu quendle|z180] [--no-bios] FILE.c
// Compiles a C file through the unit compile loop and prints each source line
// followed by what it became:
//      N | source text
//          asm   TEXT                          BB:LLLL  bytes
//          data  BB:LLLL  bytes                (constant or extended memory)
//          bss   BB:LLLL  [count]              (zeroed static storage)
// then the diagnostics on standard error (FILE:LINE:COL: error|warning NNN:
// text). What comes
// from another file (a library) follows "# file NAME" at the end.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/unit_compile_session.h"
#include "frontend/emission.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "support/kx_string.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"

namespace {

std::string ShowAddress(ADDR24 a) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X:%04X", Addr24Bank(a), Addr24Logical(a));
  return text;
}

std::string ShowBytes(const std::vector<u8>& bytes) {
  std::string text;
  char b[4];
  for (u8 v : bytes) {
    std::snprintf(b, sizeof b, "%02X", v);
    if (!text.empty()) text += ' ';
    text += b;
  }
  return text;
}

// Everything emitted, by the source line the compiler was reading.
class LineTrace : public EmitTrace {
 public:
  void AsmLine(const std::string& text, ADDR24 address, const std::vector<u8>& bytes) override {
    char line[256];
    std::snprintf(line, sizeof line, "asm   %-32s %s  %s", text.c_str(), ShowAddress(address).c_str(),
                  ShowBytes(bytes).c_str());
    Add(line);
    lastData_.reset();
  }
  void DataBytes(ADDR24 address, const std::vector<u8>& bytes) override {
    Entry& e = Current();
    // A run that continues the last data run of the line grows it.
    if (lastData_ && lastData_->first == &e && Addr24Add(lastData_->second.end, 0) == address &&
        lastData_->second.bytes.size() + bytes.size() <= 16) {
      Run& run = lastData_->second;
      run.bytes.insert(run.bytes.end(), bytes.begin(), bytes.end());
      run.end = Addr24Add(address, static_cast<i32>(bytes.size()));
      e.lines.back() = RunText(run);
      return;
    }
    for (size_t at = 0; at < bytes.size(); at += 16) {
      Run run;
      run.start = Addr24Add(address, static_cast<i32>(at));
      run.bytes.assign(bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 16)));
      run.end = Addr24Add(run.start, static_cast<i32>(run.bytes.size()));
      e.lines.push_back(RunText(run));
      lastData_ = std::make_pair(&e, run);
    }
  }
  void CodeBytes(ADDR24 address, const std::vector<u8>& bytes) override {
    for (size_t at = 0; at < bytes.size(); at += 16) {
      std::vector<u8> run(bytes.begin() + static_cast<long>(at),
                          bytes.begin() + static_cast<long>(std::min(bytes.size(), at + 16)));
      Add("code  " + ShowAddress(Addr24Add(address, static_cast<i32>(at))) + "  " + ShowBytes(run));
    }
    lastData_.reset();
  }
  void Reserved(ADDR24 address, int count) override {
    char line[64];
    std::snprintf(line, sizeof line, "bss   %s  [%d]", ShowAddress(address).c_str(), count);
    Add(line);
    lastData_.reset();
  }

  struct Entry {
    std::vector<std::string> lines;
  };
  // By (file, line); the main file's name is empty.
  std::map<std::pair<std::string, int>, Entry> entries;
  std::string mainFile;

 private:
  struct Run {
    ADDR24 start = 0;
    ADDR24 end = 0;
    std::vector<u8> bytes;
  };
  static std::string RunText(const Run& run) {
    return "data  " + ShowAddress(run.start) + "  " + ShowBytes(run.bytes);
  }
  Entry& Current() {
    std::string file = gInputState.inputFileName;
    if (file == mainFile) file.clear();
    return entries[{file, GetSourceLine()}];
  }
  void Add(const std::string& text) { Current().lines.push_back(text); }

  std::optional<std::pair<Entry*, Run>> lastData_;
};

void PrintEntry(const LineTrace::Entry& e) {
  for (const std::string& line : e.lines) std::printf("         %s\n", line.c_str());
}

int RunFullCompile(StageArgs& args) {
  StageBuildRequest request;
  request.cpu = args.cpu();
  request.project = args.TakeOption("--project").value_or("");
  request.outDir = args.TakeOption("--out").value_or("");
  request.keepListing = true;
  request.report = stderr;
  request.cacheFolder = StageCacheFolder(args);
  if (std::optional<std::string> epoch = args.TakeOption("--epoch")) {
    long long seconds = 0;
    auto [end, ec] = std::from_chars(epoch->data(), epoch->data() + epoch->size(), seconds, 10);
    if (ec != std::errc() || end != epoch->data() + epoch->size() || seconds < 0) {
      std::fprintf(stderr, "vekstage compile: --epoch takes seconds since 1970 (a decimal number)\n");
      return kStageUsage;
    }
    request.epoch = static_cast<std::time_t>(seconds);
  }
  if (!args.NoUnknownOptions("compile")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage compile: give one file\n");
    return kStageUsage;
  }
  request.source = args.operands()[0];
  request.endsProcess = true;
  return RunStageBuild(request);
}

int RunCompile(StageArgs& args) {
  const StageCompilerOptions options = TakeStageCompilerOptions(args);
  bool asmListing = args.TakeFlag("--asm");
  if (!asmListing) return RunFullCompile(args);
  // Without a BIOS and libraries of the target there is nothing else to
  // compile with yet: both ways compile the file alone.
  args.TakeFlag("--no-bios");
  if (!args.NoUnknownOptions("compile")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage compile: give one file\n");
    return kStageUsage;
  }
  const std::string& file = args.operands()[0];
  std::string text;
  if (int rc = ReadStageFile(file, &text, kSourceBound); rc != kStageOk) return rc;

  KxStringInit();
  LineTrace trace;
  trace.mainFile = file;
  bool stopped = false;
  int errors = 0;
  {
    UnitCompileSession session(args.cpu(), file, text);
    ApplyStageCompilerOptions(options);
    SetEmitTrace(&trace);
    stopped = !session.Run();
    std::string reason = session.stopReason;
    SetEmitTrace(nullptr);

    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::printf("%4d | %s\n", number, line.c_str());
      auto it = trace.entries.find({"", number});
      if (it != trace.entries.end()) PrintEntry(it->second);
    }
    for (const auto& [key, entry] : trace.entries) {
      if (key.first.empty() && key.second >= 1 && key.second <= number) continue;
      std::printf("# file %s line %d\n", key.first.empty() ? file.c_str() : key.first.c_str(), key.second);
      PrintEntry(entry);
    }
    if (stopped) std::printf("-- compile stopped%s%s\n", reason.empty() ? "" : ": ", reason.c_str());
    errors = ReportStageDiagnostics(stderr, file, file);
  }
  KxStringTerm();
  return errors == 0 && !stopped ? kStageOk : kStageFailed;
}

}  // namespace

VEK_STAGE_COMMAND("compile", "[--project FILE.vkp] [--out DIR] [--epoch SECONDS] [--no-cache] [--no-bouncers] FILE.c | --asm [--no-bios] "
                  "[--no-bouncers] FILE.c",
                  "compile a program with the BIOS to its image files (with --asm: print each source line with its "
                  "assembly lines and bytes)",
                  RunCompile);

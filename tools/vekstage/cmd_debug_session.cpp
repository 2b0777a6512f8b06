#include "tools/vekstage/cmd_debug_session.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <deque>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "debug/comm_memory.h"
#include "debug/run_control.h"
#include "debug/runtime_errors.h"
#include "debug/watch_list.h"
#include "compcore/symbols/function_records.h"
#include "debug/window_text.h"
#include "gui/panes/circular_pane.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "image/debug_points.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_command.h"

namespace {

// Windows that are not shown anywhere: the core's marks and caret moves have
// nowhere to go, and every file counts as open so that the point is kept.
class ScriptEditors : public SourceEditors {
 public:
  bool FindEditor(const std::string&, bool) override { return true; }
  void AddMark(const std::string&, int, int, SourceMarkKind) override {}
  void RemoveMark(const std::string&, int, int) override {}
  void RemoveAllMarks(const std::string&) override {}
  void MoveCaret(const std::string&, int, int) override {}
  void Activate(const std::string&) override {}
};

// The program's console: output printed as "stdio: " lines (a partial line
// when the program stops), typed text queued for its input.
class ScriptShell : public DebugShell {
 public:
  explicit ScriptShell(std::FILE* out) : out_(out) {}
  void ShowDebugState(DebugState) override {}
  void RefreshDebugState() override {}
  void ShowInterruptPriority(u8) override {}
  // A start from reset: keys typed for the last run are dropped.
  void ResetStdio() override { keys_.clear(); }
  void StdioPutText(std::span<const u8> text) override {
    for (u8 c : text) {
      if (c == '\n') {
        FlushLine();
      } else if (c != '\r') {
        line_.push_back(static_cast<char>(c));
      }
    }
  }
  bool StdioGetChar(u8* key) override {
    if (keys_.empty()) return false;
    *key = keys_.front();
    keys_.pop_front();
    return true;
  }
  void RefreshWatches(ADDR24) override {}

  void FlushPartialLine() {
    if (!line_.empty()) FlushLine();
  }
  void Type(const std::string& text) {
    for (char c : text) keys_.push_back(static_cast<u8>(c));
  }
  size_t KeysWaiting() const { return keys_.size(); }

 private:
  void FlushLine() {
    std::fprintf(out_, "stdio: %s\n", line_.c_str());
    line_.clear();
  }
  std::FILE* out_;
  std::string line_;
  std::deque<u8> keys_;
};

// Message boxes of the core (run-time errors, link notices) as lines of the
// output, each followed by what the session adds to it.
class ScriptUi : public ConsoleUi {
 public:
  explicit ScriptUi(std::FILE* out) : out_(out) {}
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    std::fprintf(out_, "%s: %s\n", caption.c_str(), text.c_str());
    if (afterBox) afterBox();
    return (flags & 0x0F) == kBoxYesNo || (flags & 0x0F) == kBoxYesNoCancel ? kAnswerYes : kAnswerOk;
  }
  std::function<void()> afterBox;

 private:
  std::FILE* out_;
};

// A pane of the window text that is printed whole after each command.
struct PrintedPane {
  PrintedPane(int lines, int width, int minimum) : model(lines, width, minimum), pane(model) {}
  CircularPaneModel model;
  RingDebugPane pane;
};

bool ParseHex(const std::string& text, u32* value) {
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
  if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) digits.pop_back();
  if (digits.empty()) return false;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *value, 16);
  return ec == std::errc() && end == digits.data() + digits.size();
}

// "XPC:LOGICAL" or a logical address (up to FFFF) in hex.
bool ParseLogical(const std::string& text, ADDR24* address, bool* xpcGiven) {
  const size_t colon = text.find(':');
  u32 logical = 0;
  u32 xpc = 0;
  *xpcGiven = colon != std::string::npos;
  if (*xpcGiven) {
    if (!ParseHex(text.substr(0, colon), &xpc) || xpc > 0xFF) return false;
    if (!ParseHex(text.substr(colon + 1), &logical) || logical > 0xFFFF) return false;
  } else if (!ParseHex(text, &logical) || logical > 0xFFFF) {
    return false;
  }
  *address = MakeAddr24(xpc, logical);
  return true;
}

bool ParseCount(const std::string& text, int* count) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *count, 10);
  return ec == std::errc() && end == text.data() + text.size() && *count > 0;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A file named as recorded, or by its name alone.
bool SameFile(const std::string& recorded, const std::string& given) {
  if (EqualNoCase(recorded, given)) return true;
  return given.find('/') == std::string::npos &&
         EqualNoCase(std::filesystem::path(recorded).filename().string(), given);
}

// A file below the current folder by its relative path, others as recorded.
std::string ShownPath(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path path(file);
  if (!path.is_absolute()) return file;
  const std::filesystem::path relative = path.lexically_relative(std::filesystem::current_path(ec));
  if (ec || relative.empty() || *relative.begin() == "..") return file;
  return relative.string();
}

}  // namespace

std::vector<DebugScriptLine> SplitDebugScript(const std::string& text) {
  std::vector<DebugScriptLine> lines;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const size_t last = line.find_last_not_of(" \t\r");
    lines.push_back(DebugScriptLine{number, line.substr(first, last - first + 1)});
  }
  return lines;
}

class DebugScriptSession::Impl {
  // A command's status for a line that was refused (Fail): the script goes on.
  static constexpr int kLineRefused = -1;

 public:
  Impl(HeadlessHost& host, TargetComm& comm, std::FILE* out, std::function<bool()> load)
      : host_(host), comm_(comm), out_(out), load_(std::move(load)), ui_(out), shell_(out), memory_(comm) {
    SetUi(&ui_);
    ui_.afterBox = [this] { PrintFaultPosition(); };
    comm_.Events().watchResultsArrived = [this] { ++watchRuns_; };
  }
  ~Impl() {
    comm_.Events().watchResultsArrived = {};
    SetUi(nullptr);
  }

  int Run(const std::vector<DebugScriptLine>& script) {
    try {
      if (!load_()) return kStageFailed;
      run_.ReadTargetDebugOptions();
      if (!Start()) return kStageFailed;
      for (const DebugScriptLine& line : script) {
        std::fprintf(out_, "> %s\n", line.text.c_str());
        const int status = Command(line);
        std::fflush(out_);
        if (status != kStageOk && status != kLineRefused) return status;
      }
      return refusedLines_ > 0 ? kStageFailed : kStageOk;
    } catch (const xTCErr& e) {
      shell_.FlushPartialLine();
      std::fprintf(out_, "link error: %s\n", e.Text().c_str());
      return kDebugLinkFailed;
    }
  }

  int stopWaitMs = 10000;

 private:
  // A line that cannot be carried out: reported with its number; the script
  // goes on with the next line and ends with status 1.
  int Fail(const DebugScriptLine& line, const std::string& why) {
    std::fflush(out_);
    std::fprintf(stderr, "vekstage debug: script line %d: %s\n", line.number, why.c_str());
    std::fprintf(out_, "refused: %s\n", why.c_str());
    ++refusedLines_;
    return kLineRefused;
  }

  // Starts the program from reset to its first statement; the kept breakpoints
  // are planted again.
  bool Start() {
    const int before = run_.StopCount();
    run_.SetStartingProgram(true);
    const bool ok = run_.StartDebugProgram();
    run_.SetStartingProgram(false);
    if (!ok) return false;
    run_.Breakpoints().ClearTarget(run_.AreBreakpointsEnabled());
    run_.Breakpoints().PlantAll();
    if (run_.StopCount() == before) run_.OnTargetStopped(comm_.TargetIp());
    PrintStop();
    return true;
  }

  bool WaitStop(int before) {
    const i64 end = host_.NowMs() + stopWaitMs;
    while (run_.StopCount() == before && host_.NowMs() < end) host_.Pump(end);
    return run_.StopCount() > before;
  }

  int AfterStop(const DebugScriptLine& line, int before) {
    if (!WaitStop(before)) {
      shell_.FlushPartialLine();
      std::fprintf(stderr, "vekstage debug: script line %d: the program did not stop\n", line.number);
      return kStageLimit;
    }
    PrintStop();
    return kStageOk;
  }

  // The execution point: FILE:LINE:COL of the statement, or the address.
  void PrintStop() {
    reported_ = run_.StopCount();
    shell_.FlushPartialLine();
    u16 line = 0;
    u8 column = 0;
    DebugPointFile file;
    const ADDR24 pc = gTargetRegisters.pc;
    if (AddressToSource(pc, &line, &column, &file) && line != 0 && column != 0) {
      std::fprintf(out_, "stopped at %s:%u:%u\n", ShownPath(file).c_str(), line, column);
    } else if (Addr24Logical(pc) < gXmemWindowStart) {
      std::fprintf(out_, "stopped at PC@%04x\n", Addr24Logical(pc));
    } else {
      std::fprintf(out_, "stopped at PC@%02x:%04x\n", Addr24Bank(pc), Addr24Logical(pc));
    }
    if (watches_.Count() > 0) PrintWatches();
  }

  // While the run-time error stop is reported: the program stopped at the
  // statement that holds the fault (FILE:LINE:COL, or the fault's address
  // where no statement of the program holds it); the debugger then starts it
  // again from reset, whose stop follows.
  void PrintFaultPosition() {
    const RegisterRecord& r = gTargetRegisters;
    if (gExitRoutineAddress == 0 || Addr24Logical(r.pc) != gExitRoutineAddress) return;
    const ADDR24 fault = r.hlAlt >= gXmemWindowStart ? MakeAddr24(r.hl >> 8, r.hlAlt) : MakeAddr24(0, r.hlAlt);
    if (const KBrkptInfo* point = FaultStatement(fault); point != nullptr) {
      std::fprintf(out_, "stopped at %s:%u:%u by the run-time error\n", ShownPath(point->file).c_str(), point->line,
                   point->column);
    } else {
      std::fprintf(out_, "stopped at PC@%02x:%04x by the run-time error\n", Addr24Bank(fault), Addr24Logical(fault));
    }
    std::fprintf(out_, "the program starts again from reset\n");
  }

  void PrintWatches() {
    PrintedPane p(101, 81, 0);
    watches_.ShowResults(gTargetRegisters.pc, p.pane, sources_);
    Print(p);
  }

  int Watch(const DebugScriptLine& line, const std::string& text) {
    if (!run_.AreWatchesEnabled()) return Fail(line, "the board does not run watches");
    const WatchAddResult added = watches_.Add(text, run_.GetMaxWatches());
    switch (added.outcome) {
      case WatchAdd::kAdded:
        break;
      case WatchAdd::kLimit:
        return Fail(line,
                    "Cannot add any more watches.  Remove a watch, or increase the number of watches supported in "
                    "the debugger options");
      case WatchAdd::kNoRoom:
        return Fail(line, "the watch code area is full");
      case WatchAdd::kNotCompiled:
        return Fail(line, added.error);
    }
    if (added.inMain) std::fprintf(out_, "%s\n", LoadResString(kMsgWatchOutsideFunction));
    comm_.SetSendFlag(kSendWatches, true);
    if (!RunWatches()) {
      std::fprintf(stderr, "vekstage debug: script line %d: the board sent no watch results\n", line.number);
      return kDebugLinkFailed;
    }
    PrintWatches();
    return kStageOk;
  }

  bool RunWatches() {
    const int before = watchRuns_;
    comm_.SendRunWatches();
    const i64 end = host_.NowMs() + stopWaitMs;
    while (watchRuns_ == before && host_.NowMs() < end) host_.Pump(end);
    return watchRuns_ > before;
  }

  // After a reload the board holds no watch: each is compiled and sent again.
  void ReloadWatches() {
    if (watches_.Count() == 0) return;
    std::vector<std::string> texts = watches_.Texts();
    watches_.Forget();
    comm_.SendDeleteAllWatches();
    for (const std::string& text : texts) watches_.Add(text, run_.GetMaxWatches());
  }

  void Print(PrintedPane& p) {
    for (int i = 0; i < p.model.used(); ++i) std::fprintf(out_, "%s\n", p.model.GetLineText(i));
  }

  // The first statement that starts on the line.
  ADDR24 StatementOnLine(const std::string& file, int line) {
    const KBrkptInfo* best = nullptr;
    for (const auto& [key, p] : gBrkptTable.src2obj) {
      if (p->line != line || !SameFile(p->file, file)) continue;
      if (best == nullptr || p->column < best->column) best = p;
    }
    return best == nullptr ? gNoAddress : best->address;
  }

  bool ParseFileLine(const std::string& arg, std::string* file, int* line) {
    const size_t colon = arg.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    *file = arg.substr(0, colon);
    return ParseCount(arg.substr(colon + 1), line);
  }

  int Breakpoint(const DebugScriptLine& line, const std::string& arg, bool set) {
    std::string file;
    int number = 0;
    if (!ParseFileLine(arg, &file, &number)) return Fail(line, "give FILE:LINE");
    const ADDR24 address = StatementOnLine(file, number);
    if (Addr24Logical(address) == 0) return Fail(line, "no statement starts on " + arg);
    BreakpointList& list = run_.Breakpoints();
    u16 l = 0;
    u8 c = 0;
    DebugPointFile f;
    AddressToSource(address, &l, &c, &f);
    const bool there = list.IsAt(l, c, f);
    if (set && !there && !list.Add(address, kBreakpointRst18)) return Fail(line, "no more breakpoints");
    if (!set && there) list.Remove(address);
    std::fprintf(out_, "breakpoints: %d\n", list.Count());
    return kStageOk;
  }

  int Step(const DebugScriptLine& line, u8 mode, u8 into) {
    if (mode == kStepInstruction && !run_.IsInstructionStepEnabled()) return Fail(line, "the board does not step instructions");
    const int before = run_.StopCount();
    run_.SingleStep(mode, into);
    return AfterStop(line, before);
  }

  int Dump(const DebugScriptLine& line, const std::string& args) {
    std::istringstream in(args);
    std::string at;
    std::string countText;
    in >> at >> countText;
    int count = 128;
    if (!countText.empty() && !ParseCount(countText, &count)) return Fail(line, "give COUNT as a decimal number");
    u32 address = 0;
    bool xpcGiven = false;
    ADDR24 logical = 0;
    const bool physical = ParseHex(at, &address) && address > 0xFFFF && at.find(':') == std::string::npos;
    if (!physical && !ParseLogical(at, &logical, &xpcGiven)) return Fail(line, "give ADDR in hex (XPC:ADDR, or above FFFF physical)");
    const u32 room = DumpRoom(physical ? address : Addr24Logical(logical), physical);
    if (room == 0) return Fail(line, "ADDR lies past FFFFF, the end of physical memory");
    if (static_cast<u32>(count) > room)
      return Fail(line, "COUNT runs past the end of the address space: at most " + std::to_string(room) + " bytes from " +
                            at);
    gDumpState.physical = physical;
    gDumpState.xpcGiven = xpcGiven;
    PrintedPane p(8, 81, 8);
    const int pages = (count + 127) / 128;
    const int lines = (count + kDumpLineBytes - 1) / kDumpLineBytes;
    for (int page = 0; page < pages; ++page) {
      if (physical) {
        gDumpState.address = address + static_cast<u32>(page) * 128;
      } else {
        gDumpState.logicalAddress = Addr24Add(logical, page * 128);
      }
      FormatMemoryDump(gDumpState.address, &p.pane, 0, nullptr, memory_);
      for (int i = 0; i < 8 && page * 8 + i < lines; ++i) std::fprintf(out_, "%s\n", p.model.GetLineText(i));
    }
    return kStageOk;
  }

  int Disasm(const DebugScriptLine& line, const std::string& arg) {
    ADDR24 address = gTargetRegisters.pc;
    bool xpcGiven = false;
    if (!arg.empty() && !ParseLogical(arg, &address, &xpcGiven)) return Fail(line, "give ADDR in hex");
    if (!arg.empty() && !xpcGiven && Addr24Logical(address) >= gXmemWindowStart)
      address = MakeAddr24(Addr24Bank(gTargetRegisters.pc), Addr24Logical(address));
    PrintedPane p(DisasmWindowState::kMaxLines, 81, 0);
    FormatDisassembly(address, kDisasmForceRead, gTargetRegisters.pc, p.pane, memory_);
    Print(p);
    return kStageOk;
  }

  // The text's keys go to the program; while it runs the command waits until
  // it has taken them all (or stopped, or the wait ran out: the rest stays
  // queued).
  int Type(const DebugScriptLine& line, const std::string& text) {
    std::string keys;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) {
        const char next = text[++i];
        keys += next == 'n' ? '\n' : next == 's' ? ' ' : next == 't' ? '\t' : next;
      } else {
        keys += text[i];
      }
    }
    if (keys.empty()) return Fail(line, "nothing to type");
    shell_.Type(keys);
    comm_.SendStdioCharCount(static_cast<u8>(std::min<size_t>(shell_.KeysWaiting(), 0xFF)));
    const int stops = run_.StopCount();
    const i64 end = host_.NowMs() + stopWaitMs;
    while (run_.Running() && shell_.KeysWaiting() > 0 && run_.StopCount() == stops && host_.NowMs() < end)
      host_.Pump(end);
    return kStageOk;
  }

  int Command(const DebugScriptLine& line) {
    const size_t blank = line.text.find_first_of(" \t");
    const std::string word = line.text.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.text.substr(blank + 1);
    rest.erase(0, rest.find_first_not_of(" \t"));
    auto noArgs = [&] { return rest.empty(); };

    if (word == "break") return Breakpoint(line, rest, true);
    if (word == "clear") return Breakpoint(line, rest, false);
    if (word == "run" && noArgs()) {
      run_.RunProgram();
      return kStageOk;
    }
    // A stop that came while an earlier command waited counts too.
    if (word == "wait-stop" && noArgs()) return AfterStop(line, reported_);
    if (word == "stop" && noArgs()) {
      if (!run_.Running()) return kStageOk;  // already stopped: nothing to do
      const int before = run_.StopCount();
      run_.StopProgram();
      return AfterStop(line, before);
    }
    if ((word == "step" || word == "over") && noArgs()) return Step(line, kStepStatement, kStepOver);
    if (word == "into" && noArgs()) return Step(line, kStepStatement, kStepInto);
    if (word == "istep" && (noArgs() || rest == "over"))
      return Step(line, kStepInstruction, rest == "over" ? kStepOver : kStepInto);
    if (word == "regs" && noArgs()) {
      PrintedPane p(9, 41, 0);
      FormatRegisters(p.pane, gTargetRegisters, sources_);
      Print(p);
      return kStageOk;
    }
    if (word == "stack" && noArgs()) {
      PrintedPane p(20, 41, 0);
      FormatStackWindow(p.pane, gTargetRegisters, 16, memory_, sources_);
      Print(p);
      return kStageOk;
    }
    if (word == "dump" && !rest.empty()) return Dump(line, rest);
    if (word == "disasm") return Disasm(line, rest);
    if (word == "type" && !rest.empty()) return Type(line, rest);
    if (word == "watch" && !rest.empty()) return Watch(line, rest);
    if (word == "reset" && noArgs()) {
      if (!load_()) return kStageFailed;
      ReloadWatches();
      return Start() ? kStageOk : kStageFailed;
    }
    return Fail(line, "unknown command '" + line.text + "'");
  }

  HeadlessHost& host_;
  TargetComm& comm_;
  std::FILE* out_;
  std::function<bool()> load_;
  ScriptUi ui_;
  ScriptShell shell_;
  ScriptEditors editors_;
  CommTargetMemory memory_;
  DebugPointSourceView sources_;
  RunControl run_{comm_, editors_, shell_};
  WatchList watches_{comm_, memory_};
  int watchRuns_ = 0;
  int reported_ = 0;  // the stops printed so far
  int refusedLines_ = 0;
};

DebugScriptSession::DebugScriptSession(HeadlessHost& host, TargetComm& comm, std::FILE* out, std::function<bool()> load)
    : impl_(std::make_unique<Impl>(host, comm, out, std::move(load))) {}
DebugScriptSession::~DebugScriptSession() = default;
int DebugScriptSession::Run(const std::vector<DebugScriptLine>& script) { return impl_->Run(script); }
void DebugScriptSession::SetStopWaitMs(int ms) { impl_->stopWaitMs = ms; }

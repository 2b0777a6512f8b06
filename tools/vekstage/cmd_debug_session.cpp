#include "tools/vekstage/cmd_debug_session.h"

#include <charconv>
#include <filesystem>
#include <sstream>

#include "debug/watch_limit_text.h"
#include "debug/window_text.h"
#include "gui/debugviews/ring_debug_pane.h"
#include "gui/panes/circular_pane.h"
#include "resources/message_names.h"
#include "session/debug_session.h"
#include "support/message_catalogue.h"
#include "support/unforeseen_failure.h"
#include "support/xerr.h"
#include "tools/vekstage/stage_build.h"
#include "tools/vekstage/stage_command.h"

namespace {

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

// A file below the current folder by its relative path, others as recorded.
std::string ShownPath(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path path(file);
  if (!path.is_absolute()) return file;
  const std::filesystem::path relative = path.lexically_relative(std::filesystem::current_path(ec));
  if (ec || relative.empty() || *relative.begin() == "..") return file;
  return relative.string();
}

// FILE:LINE:COL of the statement, or the address (with its bank when it
// counts); a library's function named after it.
std::string PointText(const ExecutionPoint& point) {
  char text[32];
  std::string shown;
  if (point.inSource) {
    std::snprintf(text, sizeof text, ":%u:%u", point.line, point.column);
    shown = ShownPath(point.file) + text;
  } else if (point.banked) {
    std::snprintf(text, sizeof text, "PC@%02x:%04x", Addr24Bank(point.address), Addr24Logical(point.address));
    shown = text;
  } else {
    std::snprintf(text, sizeof text, "PC@%04x", Addr24Logical(point.address));
    shown = text;
  }
  if (!point.libraryFunction.empty()) shown += " in the library function " + point.libraryFunction;
  return shown;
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


class DebugScriptSession::Impl : public DebugSessionSink {
  // A command's status for a line that was refused (Fail): the script goes on.
  static constexpr int kLineRefused = -1;
  // Why a command that needs a stopped program is refused.
  static constexpr char kRunning[] = "the program is running: stop it first";

 public:
  Impl(HeadlessHost& host, TargetComm& comm, std::FILE* out, const ProgramLoadSettings& settings,
       const std::string& source, const std::string& given)
      : host_(host), out_(out), source_(source), given_(given), session_(host, comm, settings, source_, *this) {}

  int Run(const std::vector<DebugScriptLine>& script) {
    try {
      if (!session_.Begin()) return kStageFailed;
      for (const DebugScriptLine& line : script) {
        std::fprintf(out_, "> %s\n", line.text.c_str());
        const int status = Guarded(line);
        std::fflush(out_);
        if (status != kStageOk && status != kLineRefused) return status;
      }
      return refusedLines_ > 0 ? kStageFailed : kStageOk;
    } catch (const xTCErr& e) {
      // The link's failure, numbered, as a load reports it (not when a signal
      // ended the wait: the caller says so).
      session_.FlushOutput();
      std::fflush(out_);
      if (!host_.QuitRequested()) std::fprintf(stderr, "vekstage debug: error %d: %s\n", e.msgNo(), e.Text().c_str());
      return kDebugLinkFailed;
    }
  }

  DebugSession& session() { return session_; }

  // What the session reports, printed.
  void ProgramBuilt(bool failed) override {
    const int errors = ReportStageBuildDiagnostics(stderr, source_, given_);
    if (failed && errors == 0) std::fprintf(stderr, "-- compile failed\n");
  }
  // A line the program has not ended when it stops is marked, and so is its
  // rest when it comes.
  void ProgramOutputLine(const std::string& line) override {
    const SessionConsole& console = session_.console();
    const char* kind = !console.LineEnded() ? (console.LineContinues() ? "stdio (line continued, not ended): "
                                                                       : "stdio (line not ended): ")
                       : console.LineContinues() ? "stdio (line continued): "
                                                 : "stdio: ";
    std::fprintf(out_, "%s%s\n", kind, line.c_str());
  }
  void Stopped(const ExecutionPoint& point) override {
    std::fprintf(out_, "stopped at %s\n", PointText(point).c_str());
    if (session_.WatchCount() > 0) PrintWatches();
  }
  void Message(const std::string& caption, const std::string& text) override {
    std::fprintf(out_, "%s: %s\n", caption.c_str(), text.c_str());
  }
  void RunTimeErrorAt(const ExecutionPoint& fault) override {
    std::fprintf(out_, "stopped at %s by the run-time error\n", PointText(fault).c_str());
    std::fprintf(out_, "the program starts again from reset\n");
  }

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

  // The line's command. A failure no layer foresaw (thrown by the watch
  // compiler, by the link's sending) refuses this line with its numbered
  // message, and the script goes on; the system's own failures end the
  // session as they always did (a link's failure, a compile's).
  int Guarded(const DebugScriptLine& line) {
    try {
      return Command(line);
    } catch (const xErr&) {
      throw;
    } catch (...) {
      const FailureText failure = DescribeCurrentException();
      return Fail(line, "error " + std::to_string(failure.number) + ": " + failure.text);
    }
  }

  int AfterStop(const DebugScriptLine& line, StopWait wait) {
    if (wait == StopWait::kStopped) return kStageOk;
    if (wait == StopWait::kInterrupted) {
      std::fprintf(stderr, "vekstage debug: script line %d: interrupted while waiting for the program to stop\n",
                   line.number);
      return kDebugInterrupted;
    }
    std::fprintf(stderr, "vekstage debug: script line %d: the program did not stop\n", line.number);
    return kStageLimit;
  }

  void PrintWatches() {
    PrintedPane p(101, 81, 0);
    session_.ShowWatches(p.pane);
    Print(p);
  }

  int Watch(const DebugScriptLine& line, const std::string& text) {
    // Compiled in the scope of a stop: there is none while the program runs.
    if (session_.Running()) return Fail(line, kRunning);
    if (!session_.WatchesEnabled()) return Fail(line, "the board does not run watches");
    const WatchAddResult added = session_.AddWatch(text);
    switch (added.outcome) {
      case WatchAdd::kAdded:
        break;
      case WatchAdd::kLimit:
        return Fail(line, WatchLimitText(session_.WatchLimit()));
      case WatchAdd::kDuplicate:
        return Fail(line, text + " is watched already.");
      case WatchAdd::kNoRoom:
        return Fail(line, "the watch code area is full");
      case WatchAdd::kNotCompiled:
        return Fail(line, added.error);
    }
    if (added.inMain) std::fprintf(out_, "%s\n", LoadResString(kMsgWatchOutsideFunction));
    session_.RunWatches();
    PrintWatches();
    return kStageOk;
  }

  void Print(PrintedPane& p) {
    for (int i = 0; i < p.model.used(); ++i) std::fprintf(out_, "%s\n", p.model.GetLineText(i));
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
    switch (session_.SetBreakpoint(file, number, set)) {
      case BreakpointChange::kDone:
        break;
      case BreakpointChange::kNoStatement:
        return Fail(line, "no statement starts on " + arg);
      case BreakpointChange::kNoRoom:
        return Fail(line, "no more breakpoints");
    }
    std::fprintf(out_, "breakpoints: %d\n", session_.BreakpointCount());
    return kStageOk;
  }

  int Step(const DebugScriptLine& line, StepMode mode, StepDirection direction) {
    if (session_.Running()) return Fail(line, kRunning);
    if (!session_.CanStep(mode)) return Fail(line, "the board does not step instructions");
    return AfterStop(line, session_.Step(mode, direction));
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
    const bool physical = DumpAddressIsPhysical(at) && ParseHex(at, &address);
    if (!physical && !ParseLogical(at, &logical, &xpcGiven))
      return Fail(line, "give ADDR in hex (XPC:ADDR, or five digits or more physical)");
    // An address in the window without its page: the page the program runs
    // with, named in the lines (as disasm does).
    if (!physical && !xpcGiven && Addr24Logical(logical) >= gXmemWindowStart) {
      logical = MakeAddr24(Addr24Bank(gTargetRegisters.pc), Addr24Logical(logical));
      xpcGiven = true;
    }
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
      FormatMemoryDump(gDumpState.address, &p.pane, 0, nullptr, session_.memory());
      for (int i = 0; i < 8 && page * 8 + i < lines; ++i) std::fprintf(out_, "%s\n", p.model.GetLineText(i));
    }
    return kStageOk;
  }

  int Disasm(const DebugScriptLine& line, const std::string& arg) {
    if (arg.empty() && session_.Running()) return Fail(line, "the program is running: give ADDR, or stop it first");
    ADDR24 address = gTargetRegisters.pc;
    bool xpcGiven = false;
    if (!arg.empty() && !ParseLogical(arg, &address, &xpcGiven)) return Fail(line, "give ADDR in hex");
    if (!arg.empty() && !xpcGiven && Addr24Logical(address) >= gXmemWindowStart)
      address = MakeAddr24(Addr24Bank(gTargetRegisters.pc), Addr24Logical(address));
    PrintedPane p(DisasmWindowState::kMaxLines, 81, 0);
    FormatDisassembly(address, kDisasmForceRead, gTargetRegisters.pc, p.pane, session_.memory());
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
    session_.Type(keys);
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
      session_.Run();
      return kStageOk;
    }
    // A stop that came while an earlier command waited counts too; a program
    // stopped already has nothing to wait for.
    if (word == "wait-stop" && noArgs()) {
      if (!session_.Running() && !session_.StopArrived()) return kStageOk;
      return AfterStop(line, session_.AwaitStopAfter(session_.ReportedStops()));
    }
    // A program already stopped: nothing to do.
    if (word == "stop" && noArgs()) return AfterStop(line, session_.Stop());
    if ((word == "step" || word == "over") && noArgs()) return Step(line, StepMode::kStatement, StepDirection::kOver);
    if (word == "into" && noArgs()) return Step(line, StepMode::kStatement, StepDirection::kInto);
    if (word == "istep" && (noArgs() || rest == "over"))
      return Step(line, StepMode::kInstruction, rest == "over" ? StepDirection::kOver : StepDirection::kInto);
    // The registers and the stack are those of a stop: none while it runs.
    if ((word == "regs" || word == "stack") && noArgs() && session_.Running()) return Fail(line, kRunning);
    if (word == "regs" && noArgs()) {
      PrintedPane p(9, 41, 0);
      FormatRegisters(p.pane, gTargetRegisters, session_.sources());
      Print(p);
      return kStageOk;
    }
    if (word == "stack" && noArgs()) {
      PrintedPane p(20, 41, 0);
      FormatStackWindow(p.pane, gTargetRegisters, 16, session_.memory(), session_.sources());
      Print(p);
      return kStageOk;
    }
    if (word == "dump" && !rest.empty()) return Dump(line, rest);
    if (word == "disasm") return Disasm(line, rest);
    if (word == "type" && !rest.empty()) return Type(line, rest);
    if (word == "watch" && !rest.empty()) return Watch(line, rest);
    if (word == "reset" && noArgs()) return session_.Reset() ? kStageOk : kStageFailed;
    return Fail(line, "unknown command '" + line.text + "'");
  }

  HeadlessHost& host_;
  std::FILE* out_;
  const std::string source_;
  const std::string given_;
  DebugSession session_;
  int refusedLines_ = 0;
};

DebugScriptSession::DebugScriptSession(HeadlessHost& host, TargetComm& comm, std::FILE* out,
                                       const ProgramLoadSettings& settings, const std::string& source,
                                       const std::string& given)
    : impl_(std::make_unique<Impl>(host, comm, out, settings, source, given)) {}
DebugScriptSession::~DebugScriptSession() = default;
int DebugScriptSession::Run(const std::vector<DebugScriptLine>& script) { return impl_->Run(script); }
void DebugScriptSession::SetStopWaitMs(int ms) { impl_->session().SetStopWaitMs(ms); }

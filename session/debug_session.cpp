#include "session/debug_session.h"

#include <algorithm>

#include "driver/compile_entry.h"
#include "driver/program_build.h"
#include "compcore/symbols/function_records.h"
#include "debug/runtime_errors.h"
#include "image/debug_points.h"
#include "link/link_codes.h"
#include "platform/ui_facade.h"
#include "session/source_names.h"
#include "support/scoped_value.h"

namespace {

// How long a wait for a stop goes without one before the board is asked where
// its program is: the stop report may have been lost on the way.
constexpr i64 kStopProbeMs = 1000;
// How often the watches are asked for before the session gives up, and the
// least time each ask waits for the results.
constexpr int kWatchAsks = 3;
constexpr i64 kWatchAskMs = 1000;

// The name of the library's debug function that holds the address; empty in
// the program's functions and outside every debug function.
std::string LibraryFunctionAt(ADDR24 address) {
  const FunctionRecord* record = FindFunctionRecordAt(address);
  return record != nullptr && record->libraryFile[0] != 0 ? record->name : std::string();
}

}  // namespace

// Message boxes of the core (run-time errors, link notices) go to the sink,
// each followed by what the session adds to it. A question is never answered
// here: the user's interface asks it, and what asked waits for the answer.
class DebugSession::MessageBoxes : public ConsoleUi {
 public:
  explicit MessageBoxes(DebugSession& session) : session_(session) {}
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    if ((flags & 0x0F) != kBoxOk) return UserUi().MessageBox(text, caption, flags);
    if (session_.loading_) {
      session_.sink_.BuildBox(caption, text, flags);
      return kAnswerOk;
    }
    session_.sink_.Message(caption, text);
    session_.ReportFaultPosition();
    return kAnswerOk;
  }

 private:
  DebugSession& session_;
};

DebugSession::DebugSession(LinkHost& host, TargetComm& comm, const ProgramLoadSettings& settings,
                           const std::string& source, DebugSessionSink& sink)
    : host_(host),
      comm_(comm),
      settings_(settings),
      source_(source),
      sink_(sink),
      boxes_(std::make_unique<MessageBoxes>(*this)),
      console_([this](const std::string& line) { sink_.ProgramOutputLine(line); }),
      memory_(comm) {
  AddStandInUi(boxes_.get());
  comm_.Events().watchResultsArrived = [this] { ++watchRuns_; };
}

DebugSession::~DebugSession() {
  comm_.Events().watchResultsArrived = {};
  RemoveStandInUi(boxes_.get());
}

bool DebugSession::Load() {
  loaded_ = LoadedProgram();
  i16 built = 0;
  {
    ScopedValue loading(loading_, true);
    built = settings_.programOnly ? LoadProgramOnly(comm_, settings_, source_, steps_, &loaded_)
                                  : LoadProgramToBoard(comm_, settings_, source_, steps_, &loaded_);
  }
  const bool failed = (built & kCompileFailed) != 0 || DiagnosticsHoldAnError();
  sink_.ProgramBuilt(failed);
  if (failed) return false;
  gExitRoutineAddress = loaded_.errorExit;
  return true;
}

bool DebugSession::Begin() {
  if (!Load()) return false;
  run_.ReadTargetDebugOptions();
  return Start();
}

bool DebugSession::Reset() {
  // A program still running (or whose stop has not been reported yet) is
  // stopped first: its stop report and output must not reach the board
  // while it is loaded again.
  if (run_.Running()) Stop();
  if (!Load()) return false;
  return Start();
}

// Starts the program from reset to its first statement; the kept breakpoints
// and watches are planted again.
bool DebugSession::Start() {
  const int before = run_.StopCount();
  run_.SetStartingProgram(true);
  const bool ok = run_.StartDebugProgram();
  run_.SetStartingProgram(false);
  if (!ok) return false;
  if (run_.StopCount() == before) run_.OnTargetStopped(comm_.TargetIp());
  PlantKept();
  ReportStop();
  return true;
}

void DebugSession::PlantKept() {
  restartsSeen_ = run_.Restarts();
  run_.Breakpoints().ClearTarget(run_.AreBreakpointsEnabled());
  run_.Breakpoints().PlantAll();
  // The start cleared the watch code area: each watch is compiled at the
  // first statement and sent again, and runs there for the stop's report.
  if (watches_.CompileAgain(run_.GetMaxWatches())) RunWatches();
}

void DebugSession::Run() { run_.RunProgram(); }

// A link that ended while the session waited (the board gone, a frame out of
// step) ends the session with its error at once, not when the wait runs out.
void DebugSession::CheckLink() {
  Connection* c = comm_.Link().Current();
  if (c == nullptr) return;
  if (const int code = c->Status()) comm_.ReportLinkError(code);
}

bool DebugSession::WaitStop(int before) {
  const i64 end = host_.NowMs() + stopWaitMs_;
  i64 probe = host_.NowMs() + kStopProbeMs;
  while (run_.StopCount() == before && host_.NowMs() < end && !host_.QuitRequested()) {
    CheckLink();
    if (host_.NowMs() >= probe) {
      // A stop the board reported that never came is taken as it is now.
      if (run_.Running() && comm_.StopReportMissed() && run_.StopCount() == before && run_.Running()) {
        run_.OnTargetStopped(comm_.TargetIp());
      }
      probe = host_.NowMs() + kStopProbeMs;
      continue;
    }
    host_.Pump(std::min(end, probe));
  }
  CheckLink();
  return run_.StopCount() > before;
}

StopWait DebugSession::AwaitStopAfter(int stops) {
  if (!WaitStop(stops)) {
    console_.FlushPartialLine();
    return host_.QuitRequested() ? StopWait::kInterrupted : StopWait::kNoStop;
  }
  ReportStop();
  return StopWait::kStopped;
}

StopWait DebugSession::Stop() {
  if (!run_.Running()) return StopWait::kStopped;
  const int before = run_.StopCount();
  run_.StopProgram();
  return AwaitStopAfter(before);
}

bool DebugSession::CanStep(StepMode mode) const {
  return mode != StepMode::kInstruction || run_.IsInstructionStepEnabled();
}

StopWait DebugSession::Step(StepMode mode, StepDirection direction) {
  const int before = run_.StopCount();
  run_.SingleStep(mode, direction);
  return AwaitStopAfter(before);
}

// The execution point: the statement, or the address.
void DebugSession::ReportStop() {
  CheckLink();
  // A run-time error's restart came with this stop.
  if (run_.Restarts() != restartsSeen_) {
    PlantKept();
  } else if (watches_.CompileWaiting(run_.GetMaxWatches())) {
    // A watch refused at the stops before compiles here.
    RunWatches();
  }
  reported_ = run_.StopCount();
  // No results came with the stop (the board was not asked to send them, or
  // they were lost): the watches are shown as they are asked for now.
  if (!comm_.WatchResultsSinceGo() && comm_.BoardWatchCount() > 0 && run_.AreWatchesEnabled()) RunWatches();
  console_.FlushPartialLine();
  ExecutionPoint point;
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  point.address = gTargetRegisters.pc;
  if (AddressToSource(point.address, &line, &column, &file) && line != 0 && column != 0) {
    point.inSource = true;
    point.file = file;
    point.line = line;
    point.column = column;
  }
  point.banked = Addr24Logical(point.address) >= gXmemWindowStart;
  point.libraryFunction = LibraryFunctionAt(point.address);
  sink_.Stopped(point);
  if (AtProgramEnd(point)) sink_.Message(kProgramEndCaption, kProgramEndText);
}

bool DebugSession::AtProgramEnd(const ExecutionPoint& point) const {
  return loaded_.normalEnd != 0 && Addr24Logical(point.address) == loaded_.normalEnd;
}

// While the run-time error stop is reported: the program stopped at the
// statement that holds the fault (or at the fault's address where no
// statement of the program holds it); the debugger then starts it again from
// reset, whose stop follows.
void DebugSession::ReportFaultPosition() {
  const RegisterRecord& r = gTargetRegisters;
  if (gExitRoutineAddress == 0 || Addr24Logical(r.pc) != gExitRoutineAddress) return;
  ExecutionPoint point;
  point.address = r.hlAlt >= gXmemWindowStart ? MakeAddr24(r.hl >> 8, r.hlAlt) : MakeAddr24(0, r.hlAlt);
  point.banked = true;
  point.libraryFunction = LibraryFunctionAt(point.address);
  if (const KBrkptInfo* statement = FaultStatement(point.address); statement != nullptr) {
    point.inSource = true;
    point.file = statement->file;
    point.line = statement->line;
    point.column = statement->column;
  }
  sink_.RunTimeErrorAt(point);
}

ADDR24 DebugSession::StatementAddress(const std::string& file, int line) const {
  // The first statement that starts on the line.
  const KBrkptInfo* first = nullptr;
  for (const KBrkptInfo* p : gBrkptTable.BySource()) {
    if (p->line != line || !RecordedSourceIs(p->file, file)) continue;
    if (first == nullptr || p->column < first->column) first = p;
  }
  return first == nullptr ? gNoAddress : first->address;
}

BreakpointChange DebugSession::SetBreakpoint(const std::string& file, int line, bool on, u8 kind) {
  const ADDR24 address = StatementAddress(file, line);
  if (Addr24Logical(address) == 0) return BreakpointChange::kNoStatement;
  BreakpointList& list = run_.Breakpoints();
  u16 l = 0;
  u8 c = 0;
  DebugPointFile f;
  AddressToSource(address, &l, &c, &f);
  const bool there = list.IsAt(l, c, f);
  if (on && !there && !list.Add(address, kind)) return BreakpointChange::kNoRoom;
  if (!on && there) list.Remove(address);
  return BreakpointChange::kDone;
}

// The results come after the request's answer, on their own: when they do
// not, the board is asked again. A stop whose report brought no results
// (the board sends them only while the desktop's watch window asks it to)
// runs the watches here, once.
bool DebugSession::RunWatches() {
  const int before = watchRuns_;
  Connection* c = comm_.Link().Current();
  const i64 askMs = std::max<i64>(kWatchAskMs, c != nullptr ? c->Timeout() : 0);
  for (int ask = 0; ask < kWatchAsks && watchRuns_ == before;) {
    comm_.ForgetWatchRun();
    comm_.SendRunWatches();
    const i64 end = host_.NowMs() + std::min<i64>(askMs, stopWaitMs_);
    while (watchRuns_ == before && !comm_.WatchesOutOfStep() && host_.NowMs() < end && !host_.QuitRequested()) {
      CheckLink();
      host_.Pump(end);
    }
    CheckLink();
    // Results of other watches than those registered: they are registered
    // again before the next ask (which the board's link bounds), and the
    // ask is not counted as one unanswered.
    if (!comm_.WatchesOutOfStep()) ++ask;
  }
  if (watchRuns_ == before && !host_.QuitRequested()) comm_.ReportLinkError(kLinkErrNoAnswer);
  return watchRuns_ > before;
}

void DebugSession::Type(const std::string& keys) {
  console_.Type(keys);
  comm_.SendStdioCharCount(static_cast<u8>(std::min<size_t>(console_.KeysWaiting(), 0xFF)));
  const int stops = run_.StopCount();
  const i64 end = host_.NowMs() + stopWaitMs_;
  while (run_.Running() && console_.KeysWaiting() > 0 && run_.StopCount() == stops && host_.NowMs() < end) {
    CheckLink();
    host_.Pump(end);
  }
}

#include "debug/run_control.h"

#include <algorithm>
#include <cstring>

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/symbols/function_records.h"
#include "debug/runtime_errors.h"
#include "image/debug_points.h"
#include "platform/ui_facade.h"
#include "support/scoped_value.h"
#include "support/xerr.h"

namespace {

// The start request's own patience: one resend after half a second.
constexpr int kStartRetries = 1;
constexpr int kStartTimeoutMs = 500;

// Restores a connection's resends and time-out however the start ends.
class SavedPatience {
 public:
  explicit SavedPatience(Connection* c) : c_(c) {
    if (c_ == nullptr) return;
    retries_ = c_->Retries();
    timeout_ = c_->Timeout();
    c_->SetRetries(kStartRetries);
    c_->SetTimeout(kStartTimeoutMs);
  }
  ~SavedPatience() {
    if (c_ == nullptr) return;
    c_->SetRetries(retries_);
    c_->SetTimeout(timeout_);
  }
  SavedPatience(const SavedPatience&) = delete;
  SavedPatience& operator=(const SavedPatience&) = delete;

 private:
  Connection* c_;
  int retries_ = 0;
  int timeout_ = 0;
};

}  // namespace

u8 ToggleIpDisplay(u8 value) { return (value & 3) == 0 ? static_cast<u8>(value | 3) : static_cast<u8>(value & ~3); }

RunControl::RunControl(TargetComm& comm, SourceEditors& editors, DebugShell& shell)
    : comm_(comm), editors_(editors), shell_(shell), memory_(comm), breakpoints_(comm, editors, mark_) {
  TargetEvents& e = comm_.Events();
  // A stop report while nothing runs is a copy of one already handled.
  e.stopped = [this](u8 ip) {
    if (running_) OnTargetStopped(ip);
  };
  e.stdinRequested = [this] { ServeStdinRequest(); };
  e.stdioOutput = [this](std::span<const u8> bytes) { ShowStdioOutput(bytes); };
  e.codeSnapshot = [this](std::span<const u8> bytes) { StoreCodeSnapshot(bytes); };
  e.stackData = [this](std::span<const u8> bytes) { ShowStackData(bytes); };
}

RunControl::~RunControl() {
  TargetEvents& e = comm_.Events();
  e.stopped = {};
  e.stdinRequested = {};
  e.stdioOutput = {};
  e.codeSnapshot = {};
  e.stackData = {};
}

bool RunControl::StartDebugProgram() {
  ScopedValue starting(starting_, true);
  shell_.ResetStdio();
  // The debug source file's editor loses its marks but its breakpoints.
  if (!mark_.file.empty() && editors_.FindEditor(mark_.file, false)) {
    editors_.RemoveAllMarks(mark_.file);
    mark_.shown = false;
    breakpoints_.ShowInEditor(mark_.file);
  }
  comm_.SetSendFlag(kSendStart, true);
  running_ = true;
  {
    SavedPatience patience(comm_.Link().Current());
    comm_.StartTargetProgram();
  }
  gTargetRegisters = comm_.Registers();
  const bool ok = CheckRuntimeErrorStop(gTargetRegisters);
  if (!ok) ReportRuntimeError(gTargetRegisters.hl, gTargetRegisters.hlAlt);
  return ok;
}

void RunControl::RunProgram() {
  // A stop may be reported as soon as the board has the request.
  running_ = true;
  comm_.RunTargetProgram();
  ClearExecutionMarks();
  shell_.ShowDebugState(DebugState::kRunning);
}

void RunControl::SingleStep(StepMode mode, StepDirection direction) {
  shell_.ShowDebugState(DebugState::kRunning);
  ClearExecutionMarks();
  running_ = true;
  comm_.SendSingleStep(static_cast<int>(mode), static_cast<int>(direction));
}

void RunControl::StopProgram() { comm_.StopTargetProgram(); }

void RunControl::OnTargetStopped(u8 ip) {
  // The board is asked about the stop, and the host's events are handled
  // while its answers come: a report that comes then is a copy of this one.
  if (askingAboutStop_) return;
  ScopedValue handling(handlingStop_, handlingStop_ + 1);
  {
    ScopedValue asking(askingAboutStop_, true);
    // A copy of an earlier stop's report: the program runs on.
    if (!comm_.StopIsNew()) return;
    // The registers the board sent before its report may have been lost on
    // the way: they are asked for, so the stop is shown where the program is.
    comm_.ReadTargetRegisters();
  }
  // The stop counts once its registers are here: whatever watches the count
  // while the board answers would take the last stop's for this one.
  running_ = false;
  ++stops_;
  ip = comm_.TargetIp();
  gTargetRegisters = comm_.Registers();
  ShowExecutionPoint();
  shell_.ShowInterruptPriority(ip);
  if (windows_.disassembly != nullptr) {
    DisassembleOnStop(gTargetRegisters.pc, gCodeSnapshot, *windows_.disassembly, memory_);
  }
  shell_.ShowDebugState(DebugState::kStopped);
  RefreshWatchWindow();
  RefreshDumpWindow();
}

void RunControl::UnmarkExecution() {
  if (!mark_.shown) return;
  editors_.RemoveMark(mark_.file, mark_.line0, mark_.column0);
  mark_.shown = false;
  if (breakpoints_.IsAt(mark_.line0 + 1, mark_.column0 + 1, mark_.file)) {
    breakpoints_.MarkLine(mark_.line0, mark_.column0, true, mark_.file);
  }
}

void RunControl::ShowExecutionPoint() {
  shell_.RefreshDebugState();
  CheckRuntimeErrorStop(gTargetRegisters);
  if (windows_.registers != nullptr) FormatRegisters(*windows_.registers, gTargetRegisters, *sources_);
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  if (!AddressToSource(gTargetRegisters.pc, &line, &column, &file) || line == 0 || column == 0) {
    UnmarkExecution();
    return;
  }
  if (IsEncryptedFile(file)) {
    Ui().MessageBox("This file is encrypted", file, kBoxOk | kBoxIconWarning);
    return;
  }
  if (!editors_.FindEditor(file, true)) return;
  const int line0 = line - 1;
  const int column0 = column - 1;
  UnmarkExecution();
  mark_.shown = true;
  mark_.file = file;
  mark_.line0 = line0;
  mark_.column0 = column0;
  if (!startingProgram_) editors_.MoveCaret(file, line0, column0);
  editors_.RemoveMark(file, line0, column0);
  editors_.AddMark(file, line0, column0, SourceMarkKind::kExecution);
  editors_.Activate(file);
}

void RunControl::ClearExecutionMarks() {
  if (windows_.disassembly != nullptr) windows_.disassembly->RemoveColours();
  if (mark_.shown && editors_.FindEditor(mark_.file, false)) UnmarkExecution();
}

bool RunControl::CheckRuntimeErrorStop(const RegisterRecord& regs) {
  if (Addr24Logical(regs.pc) != gExitRoutineAddress || gExitRoutineAddress == 0) return true;
  if (starting_) return false;
  ReportRuntimeError(regs.hl, regs.hlAlt);
  try {
    if (StartDebugProgram()) ++restarts_;
  } catch (const xErr&) {
    return false;
  }
  return true;
}

void RunControl::ReportRuntimeError(u16 hl, u16 hlAlt) {
  Ui().MessageBox(RuntimeErrorText(hl, hlAlt), "error", kBoxOk | kBoxIconError);
}

void RunControl::ReadTargetDebugOptions() {
  comm_.RequestTargetOptions(options_, maxWatches_, maxBreakpoints_);
  breakpoints_.SetLimit(maxBreakpoints_);
}

void RunControl::StoreCodeSnapshot(std::span<const u8> data) {
  const size_t n = std::min(data.size(), static_cast<size_t>(kCodeSnapshotSize));
  std::memcpy(gCodeSnapshot.bytes, data.data(), n);
  gCodeSnapshot.length = static_cast<i16>(n);
}

void RunControl::ShowStackData(std::span<const u8> data) {
  if (windows_.stack == nullptr) return;
  std::vector<u16> words(data.size() / 2);
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<u16>(data[2 * i] | (data[2 * i + 1] << 8));
  gTargetRegisters = comm_.Registers();
  FormatStackData(*windows_.stack, gTargetRegisters, words.data(), static_cast<int>(words.size() * 2), *sources_);
}

void RunControl::ShowStdioOutput(std::span<const u8> data) { shell_.StdioPutText(data); }

void RunControl::ServeStdinRequest() {
  ScopedValue pending(stdinPending_, true);
  u8 key = 0;
  if (shell_.StdioGetChar(&key)) comm_.SendStdinChar(key);
}

void RunControl::RefreshWatchWindow() {
  if (windows_.watches && AreWatchesEnabled()) shell_.RefreshWatches(gTargetRegisters.pc);
}

void RunControl::RefreshDumpWindow() {
  if (windows_.dump != nullptr) FormatMemoryDump(gDumpState.address, windows_.dump, 0, nullptr, memory_);
}

#include "gui/app/desktop_debugger.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "compcore/project/project_keys.h"
#include "compcore/project/project_live_options.h"
#include "debug/target_registers.h"
#include "driver/compile_entry.h"
#include "gui/app/bios_reload.h"
#include "gui/settings/settings_records.h"
#include "gui/settings/settings_tables.h"
#include "link/target_comm.h"
#include "link/target_link.h"
#include "platform/path_resolver.h"
#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "session/board_load_setup.h"
#include "session/in_process_board.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/xerr.h"

namespace {

constexpr char kLinkCaption[] = "Target Communication";

// A file's modification time; 0 when it cannot be read.
i64 FileTime(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  return error ? 0 : static_cast<i64>(time.time_since_epoch().count());
}

// A path of the settings or the project: beside the program unless absolute.
std::string BesideTheProgram(const char* value) {
  std::string path = value;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path.starts_with('/') ? path : ProgramDirectory() + path;
}

// A loader the settings name ("Coldloader", "PilotBIOS": beside the program
// unless the path is absolute); none while the setting is empty or keeps its
// default, so that each processor's own loader goes to its board.
std::optional<std::string> LoaderOfSetting(const char* key, const char* value) {
  if (value[0] == '\0') return std::nullopt;
  for (const auto& field : kFileLocationTable) {
    if (std::string_view(field.spec.key) != key) continue;
    if (field.spec.defText != nullptr && EqualNoCase(field.spec.defText, value)) return std::nullopt;
  }
  return BesideTheProgram(value);
}

// The loader a load sends: the project's (Cold Loader File, Pilot BIOS File)
// replaces the settings' at every load; a project that keeps its default
// leaves the settings' loader in force.
std::optional<std::string> Loader(const char* key, const char* value, const char* projectValue,
                                  ProjectKey projectDefault) {
  if (projectValue[0] == '\0') return LoaderOfSetting(key, value);
  std::string path = BesideTheProgram(projectValue);
  if (EqualNoCase(path.c_str(), BesideTheProgram(kProjectKeyNames[projectDefault]).c_str()))
    return LoaderOfSetting(key, value);
  return path;
}

}  // namespace

DesktopDebugger::DesktopDebugger(LinkHost& host, AppState& state, DebuggerView& view)
    : host_(host), state_(state), view_(view) {}

DesktopDebugger::~DesktopDebugger() {
  // The link host may be ending too: the board is asked nothing more.
  leaveBoard_ = true;
  EndSession();
}

StartOutcome DesktopDebugger::CompileAndStart(const std::string& source, CpuKind cpu, const LinkSettingsRecord& record,
                                              LoadEnd end) {
  const bool start = end == LoadEnd::kDebug;
  EndSession();
  source_ = source;
  settings_ = ProgramLoadSettings();
  FillProgramLoadSettings(record, &settings_);
  settings_.start = start;
  settings_.biosOnly = end == LoadEnd::kBiosOnly;
  state_.runMode = RunMode::kStartAfterLoad;
  // The program's options, project and link settings outlive the session.
  // Its map and debug points go beside the source, as every compile's do.
  setup_ = std::make_unique<BoardLoadSetup>(cpu, EnvironmentEnd::kKeepRunState, true);
  boxesShown_ = 0;
  switch (setup_->Prepare(std::nullopt,
                          Loader("Coldloader", gFileLocationSettings.coldloader, gColdLoaderPath, kKeyColdLoaderDefault),
                          Loader("PilotBIOS", gFileLocationSettings.pilotBios, gPilotBiosPath, kKeyPilotBiosDefault),
                          &settings_)) {
    case BoardLoadSetupStatus::kReady:
      break;
    case BoardLoadSetupStatus::kProjectFileMissing: {
      // The box that names the file; nothing is compiled, the board is not asked.
      const RecordingUi::Box box = setup_->environment().ui().boxes.back();
      EndSession();
      view_.Notice(box.caption, box.text);
      return StartOutcome::kFileMissing;
    }
    default:
      view_.Notice(kLinkCaption, "No folder for the compile's files can be made.");
      EndSession();
      return StartOutcome::kNoBoard;
  }
  if (passPhrase) settings_.passPhrase = passPhrase;
  std::string linkKey = std::string(CpuKindName(cpu)) + " ";
  if (record.target() == LinkTarget::kSimulatedBoard) {
    if (!ServeSimulatedBoard(cpu)) {
      EndSession();
      return StartOutcome::kNoBoard;
    }
    settings_.link.useTcp = true;
    settings_.link.tcp.address = "127.0.0.1";
    settings_.link.tcp.port = board_->Port();
    // The board lives in this process: it keeps its memory between links.
    settings_.tagOverTcp = true;
    linkKey += "simulated board";
  } else {
    board_.reset();
    const bool tcp = record.target() == LinkTarget::kTcp;
    linkKey += tcp ? "tcp " + record.tcpHost() + ":" + std::to_string(record.comm.tcpPort)
                   : "serial " + record.serialDevice;
  }
  wide_ = cpu == CpuKind::Quendle;
  poll_.SetInterval(settings_.link.useTcp ? record.comm.ethernetPoll : record.comm.serialPoll);
  link_ = std::make_unique<TargetLink>(host_);
  // "PilotBIOS physical address": where the loader puts the pilot BIOS.
  link_->SetPilotBiosAddress(gCommunicationsSettings.pilotBiosPhysicalAddress);
  comm_ = std::make_unique<TargetComm>(*link_);
  // "Enable TC Logging": the frames of every link the session opens go to
  // the trace file in the working folder.
  comm_->SetLogging(gCommunicationsSettings.tcLogging != 0);
  leaveBoard_ = false;
  linkFailure_.clear();
  biosKept_ = end != LoadEnd::kBiosOnly && CanKeepBios(record, linkKey);
  settings_.programOnly = biosKept_;
  // Until this load ends well the board holds no BIOS that can be kept.
  std::optional<BiosOnBoard> onBoard = biosKept_ ? biosOnBoard_ : std::nullopt;
  biosOnBoard_.reset();
  if (!biosKept_) onBoard = BiosOnBoard{linkKey, 0, settings_.biosSource, FileTime(settings_.biosSource)};
  session_ = std::make_unique<DebugSession>(host_, *comm_, settings_, source_, *this);
  session_->SetLoadSteps([this](const std::string& step) { view_.LoadStep(step); });
  buildFailed_ = false;
  bool started = false;
  linkFailurePending_ = false;
  try {
    // The windows' requests at the first stop end the session after it.
    ScopedValue underWay(requestUnderWay_, true);
    started = start ? session_->Begin() : session_->LoadOnly();
  } catch (const xTCErr& error) {
    if (!linkFailurePending_) LinkFailed(error);
    linkFailurePending_ = true;
  } catch (...) {
    EndSession();
    throw;
  }
  if (std::exchange(linkFailurePending_, false)) {
    EndSession();
    return StartOutcome::kLinkFailed;
  }
  if (!started) {
    const bool failed = buildFailed_;
    EndSession();
    return failed ? StartOutcome::kCompileFailed : StartOutcome::kNotStarted;
  }
  if (end == LoadEnd::kBiosOnly) {
    // No program runs there to be stopped: the session ends without a reset
    // (which the board, still waiting to enter the new BIOS, would refuse).
    // The BIOS's tag lets the next compile keep it.
    const auto tag = session_->loaded().debugTag;
    EndSession();
    if (tag) {
      onBoard->tag = *tag;
      biosOnBoard_ = onBoard;
    }
    return StartOutcome::kBiosLoaded;
  }
  // The board holds the program as built now: no rebuild is pending.
  SetRebuildNeeded(0);
  if (!biosKept_ && session_->loaded().debugTag) onBoard->tag = *session_->loaded().debugTag;
  // A BIOS whose tag is unknown (a network board) is never kept.
  if (biosKept_ || session_->loaded().debugTag) {
    biosOnBoard_ = onBoard;
    // A reset in this session loads the program alone.
    settings_.programOnly = true;
  }
  if (end == LoadEnd::kStandalone) {
    const bool reset = Guarded([this] { comm_->SendStandaloneReset(); });
    // The program runs on its own: the next compile loads again.
    SetRebuildNeeded(1);
    leaveBoard_ = true;
    EndSession();
    return reset ? StartOutcome::kStandalone : StartOutcome::kLinkFailed;
  }
  if (end == LoadEnd::kLoadOnly) {
    EndSession();
    state_.runMode = RunMode::kLoadedNotStarted;
    return StartOutcome::kLoaded;
  }
  // The first stop was shown while the session began.
  ended_ = false;
  SetState(DebugState::kStopped);
  return StartOutcome::kStarted;
}

bool DesktopDebugger::ServeSimulatedBoard(CpuKind cpu) {
  if (board_ != nullptr && boardCpu_ == cpu) return true;
  // A new board holds no BIOS yet.
  biosOnBoard_.reset();
  board_ = std::make_unique<InProcessBoard>(cpu);
  boardCpu_ = cpu;
  std::string error;
  if (board_->Start(&error)) return true;
  board_.reset();
  view_.Notice(kLinkCaption, "The simulated board cannot start: " + error);
  return false;
}

bool DesktopDebugger::CanKeepBios(const LinkSettingsRecord& record, const std::string& linkKey) {
  BiosReloadFacts facts;
  facts.rebuildPending = IsRebuildNeeded() != 0 || !biosOnBoard_;
  facts.biosSourceChanged = !biosOnBoard_ || biosOnBoard_->source != settings_.biosSource ||
                            biosOnBoard_->sourceTime != FileTime(settings_.biosSource);
  // Both checks take note of what they found: each is asked at every compile.
  facts.librariesChanged = CheckLibrariesChanged() != 0;
  facts.signatureChanged = CheckBiosSignature() != 0;
  facts.biosEditorModified = editedUnsaved && editedUnsaved(settings_.biosSource);
  facts.portChanged = !biosOnBoard_ || biosOnBoard_->link != linkKey;
  facts.tcp = record.target() == LinkTarget::kTcp;
  const u16 tag = biosOnBoard_ ? biosOnBoard_->tag : u16{0};
  return !DecideBiosReload(facts, [&] { return BoardHoldsDebugTag(*comm_, settings_, tag); }).reload;
}

void DesktopDebugger::EndSession() {
  const bool wasActive = session_ != nullptr || link_ != nullptr;
  // The simulated board outlives the session with its BIOS: the program
  // there is stopped (one left running would spin on). A board whose load
  // did not end well runs no program of ours.
  if (board_ != nullptr && biosOnBoard_ && comm_ != nullptr && comm_->IsTargetLinkOpen() && !leaveBoard_) {
    try {
      comm_->SendTargetReset();
    } catch (const xTCErr&) {
      biosOnBoard_.reset();
    }
  }
  if (leaveBoard_) board_.reset();
  session_.reset();
  if (comm_ != nullptr) comm_->Events() = TargetEvents{};
  if (link_ != nullptr) link_->Close();
  comm_.reset();
  link_.reset();
  setup_.reset();
  lastStop_.reset();
  stops_ = 0;
  ended_ = false;
  state_.breakpointsSet = false;
  state_.linkOpen = false;
  if (wasActive || state_.debug != DebugState::kIdle) SetState(DebugState::kIdle);
  if (wasActive) {
    const std::map<int, EndHook> hooks = endHooks_;
    for (const auto& [id, hook] : hooks) hook();
  }
}

int DesktopDebugger::AddStopHook(StopHook hook) {
  stopHooks_[++nextHook_] = std::move(hook);
  return nextHook_;
}

int DesktopDebugger::AddEndHook(EndHook hook) {
  endHooks_[++nextHook_] = std::move(hook);
  return nextHook_;
}

void DesktopDebugger::SetState(DebugState state) {
  state_.debug = state;
  state_.linkOpen = comm_ != nullptr && comm_->IsTargetLinkOpen();
  state_.rebuildPending = IsRebuildNeeded() != 0;
  if (state == DebugState::kRunning) {
    poll_.Restart();
    quietTicks_ = 0;
    ended_ = false;
  }
  view_.StateChanged(state);
  if (onStateChanged) onStateChanged(state);
}

bool DesktopDebugger::Guarded(const std::function<void()>& request) {
  if (session_ == nullptr) return false;
  // A request made while another is under way (a window's, at the stop a
  // step shows): the session ends once the outer one is done with it.
  const bool outer = !requestUnderWay_;
  try {
    ScopedValue underWay(requestUnderWay_, true);
    request();
  } catch (const xTCErr& error) {
    if (!linkFailurePending_) LinkFailed(error);
    linkFailurePending_ = true;
  } catch (const xErr&) {
    throw;
  } catch (...) {
    // A failure nobody foresaw leaves the board's state unknown: the session
    // ends as after a link's failure, and the command tells the failure.
    if (outer) {
      biosOnBoard_.reset();
      EndSession();
    }
    throw;
  }
  if (!outer) return !linkFailurePending_;
  if (!std::exchange(linkFailurePending_, false)) return true;
  biosOnBoard_.reset();
  EndSession();
  return false;
}

void DesktopDebugger::LinkFailed(const xTCErr& error) {
  const std::string text = error.Text();
  view_.Notice(kLinkCaption, text);
  linkFailure_ = "error " + std::to_string(error.msgNo()) + ": " + text;
  leaveBoard_ = true;
}

bool DesktopDebugger::Run() {
  if (session_ == nullptr || state_.debug != DebugState::kStopped) return false;
  if (!Guarded([this] { session_->Run(); })) return false;
  SetState(DebugState::kRunning);
  return true;
}

bool DesktopDebugger::Stop() {
  // A stop handled now (the user's Stop in the events handled meanwhile)
  // would wait for a stop that cannot come until that one is done.
  if (session_ == nullptr || state_.debug != DebugState::kRunning || session_->HandlingStop()) return false;
  StopWait wait = StopWait::kNoStop;
  if (!Guarded([&] { wait = session_->Stop(); })) return false;
  if (wait == StopWait::kNoStop) view_.Notice(kLinkCaption, "The program did not stop.");
  return wait == StopWait::kStopped;
}

bool DesktopDebugger::Step(StepMode mode, StepDirection direction) {
  if (session_ == nullptr || state_.debug != DebugState::kStopped || !session_->CanStep(mode)) return false;
  StopWait wait = StopWait::kNoStop;
  // A step that does not end within the wait leaves the program running.
  SetState(DebugState::kRunning);
  if (!Guarded([&] { wait = session_->Step(mode, direction); })) return false;
  return wait == StopWait::kStopped;
}

bool DesktopDebugger::Reset() {
  if (session_ == nullptr) return false;
  bool started = false;
  if (!Guarded([&] { started = session_->Reset(); })) return false;
  if (!started) {
    biosOnBoard_.reset();
    EndSession();
    return false;
  }
  ended_ = false;
  SetState(DebugState::kStopped);
  return true;
}

BreakpointChange DesktopDebugger::ToggleBreakpoint(const std::string& file, int line, u8 kind) {
  if (session_ == nullptr) return BreakpointChange::kNoStatement;
  BreakpointChange change = BreakpointChange::kNoStatement;
  Guarded([&] {
    const int before = session_->BreakpointCount();
    change = session_->SetBreakpoint(file, line, true, kind);
    // One was there already: the toggle takes it away.
    if (change == BreakpointChange::kDone && session_->BreakpointCount() == before)
      change = session_->SetBreakpoint(file, line, false);
  });
  if (session_ != nullptr) state_.breakpointsSet = session_->BreakpointCount() > 0;
  return change;
}

bool DesktopDebugger::HasBreakpoint(const std::string& file, int line) {
  if (session_ == nullptr) return false;
  const int before = session_->BreakpointCount();
  if (session_->SetBreakpoint(file, line, true) != BreakpointChange::kDone) return false;
  if (session_->BreakpointCount() == before) return true;
  session_->SetBreakpoint(file, line, false);
  return false;
}

void DesktopDebugger::PollTick() {
  if (session_ == nullptr || state_.debug != DebugState::kRunning || session_->HandlingStop()) return;
  if (session_->StopArrived()) {
    Guarded([this] { session_->AwaitStopAfter(session_->ReportedStops()); });
    return;
  }
  if (++quietTicks_ >= kQuietProbeTicks) {
    quietTicks_ = 0;
    ProbeEnd();
    return;
  }
  // Every interval the board is asked whether it still answers.
  if (poll_.Tick()) Guarded([this] { comm_->SendSystemPoll(); });
}

// Stops the quiet program and looks where it is. A stop at a breakpoint
// that came meanwhile is shown as one.
void DesktopDebugger::ProbeEnd() {
  StopWait wait = StopWait::kNoStop;
  probePoint_.reset();
  {
    probing_ = true;
    const bool answered = Guarded([&] { wait = session_->Stop(); });
    probing_ = false;
    if (!answered) return;
  }
  if (wait == StopWait::kNoStop || !probePoint_) {
    view_.Notice(kLinkCaption, "The board did not stop the program when asked.");
    EndSession();
    return;
  }
  const ExecutionPoint point = *probePoint_;
  const bool atEnd = session_->AtProgramEnd(point);
  const bool atBreakpoint = point.inSource && HasBreakpoint(point.file, static_cast<int>(point.line));
  // The session has said so at its end.
  if (atEnd || atBreakpoint) {
    Stopped(point);
    return;
  }
  // Elsewhere: it runs on as if never stopped.
  if (Guarded([this] { session_->Run(); })) state_.debug = DebugState::kRunning;
}

DebugWindowText& DesktopDebugger::OpenWindow(DebugWindowKind kind) {
  auto& window = windows_[kind];
  if (window == nullptr) {
    window = std::make_unique<DebugWindowText>(kind, wide_);
    if (const int flag = SendFlagOf(kind); flag >= 0 && comm_ != nullptr) Guarded([&] { comm_->SetSendFlag(flag, true); });
  }
  if (session_ != nullptr && state_.debug == DebugState::kStopped) {
    DebugWindowText& text = *window;
    Guarded([&] { text.Show(gTargetRegisters, session_->memory(), session_->sources()); });
  }
  return *windows_[kind];
}

void DesktopDebugger::CloseWindow(DebugWindowKind kind) {
  auto it = windows_.find(kind);
  if (it == windows_.end()) return;
  windows_.erase(it);
  if (const int flag = SendFlagOf(kind); flag >= 0 && comm_ != nullptr) Guarded([&] { comm_->SetSendFlag(flag, false); });
}

DebugWindowText* DesktopDebugger::Window(DebugWindowKind kind) {
  auto it = windows_.find(kind);
  return it == windows_.end() ? nullptr : it->second.get();
}

void DesktopDebugger::DisassembleAt(ADDR24 address) {
  if (session_ == nullptr) return;
  DebugWindowText& code = OpenWindow(DebugWindowKind::kAssembly);
  Guarded([&] { code.ShowCodeAt(address, gTargetRegisters.pc, session_->memory()); });
}

std::optional<ADDR24> DesktopDebugger::StatementAddress(const std::string& file, int line) const {
  if (session_ == nullptr) return std::nullopt;
  const ADDR24 address = session_->StatementAddress(file, line);
  if (Addr24Logical(address) == 0) return std::nullopt;
  return address;
}

void DesktopDebugger::WriteRegisters(const RegisterRecord& regs) {
  if (session_ == nullptr || state_.debug != DebugState::kStopped) return;
  if (!Guarded([&] {
        comm_->WriteTargetRegisters(regs);
        comm_->ReadTargetRegisters();
        gTargetRegisters = comm_->Registers();
      }))
    return;
  ShowWindows();
}

void DesktopDebugger::ShowWindows() {
  if (session_ == nullptr) return;
  for (auto& [kind, window] : windows_) {
    DebugWindowText& text = *window;
    if (!Guarded([&] { text.Show(gTargetRegisters, session_->memory(), session_->sources()); })) return;
  }
}

// ---------------------------------------------------------------- the session's sink

void DesktopDebugger::ProgramBuilt(bool failed) {
  buildFailed_ = failed;
  // The boxes of the set-up before the session took them (the library
  // directory read at its first check).
  if (setup_ != nullptr) {
    const std::vector<RecordingUi::Box>& boxes = setup_->environment().ui().boxes;
    for (; boxesShown_ < boxes.size(); ++boxesShown_)
      BuildBox(boxes[boxesShown_].caption, boxes[boxesShown_].text, boxes[boxesShown_].flags);
  }
  view_.ProgramBuilt(failed);
}

void DesktopDebugger::BuildBox(const std::string& caption, const std::string& text, unsigned flags) {
  view_.BuildBox(caption, text, flags);
}

void DesktopDebugger::ProgramOutputLine(const std::string& line) {
  quietTicks_ = 0;
  view_.ProgramOutput(line);
}

void DesktopDebugger::Stopped(const ExecutionPoint& point) {
  if (probing_) {
    probePoint_ = point;
    return;
  }
  lastStop_ = point;
  ++stops_;
  state_.debug = DebugState::kStopped;
  ShowWindows();
  if (session_ == nullptr) return;
  SetState(DebugState::kStopped);
  ended_ = session_->AtProgramEnd(point);
  view_.Stopped(point);
  if (onStopped) onStopped(point);
  // A hook may take itself away.
  const std::map<int, StopHook> hooks = stopHooks_;
  for (const auto& [id, hook] : hooks) hook(point);
}

void DesktopDebugger::Message(const std::string& caption, const std::string& text) {
  lastMessage_ = text;
  view_.Notice(caption, text);
}

void DesktopDebugger::RunTimeErrorAt(const ExecutionPoint& fault) {
  // The program starts again from reset; its fault's place is shown first.
  lastFault_ = fault;
  // The session has just shown the error's own message box.
  view_.RunTimeError(fault, lastMessage_);
}

#include "gui/shell/debug_desktop.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QThread>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "compcore/input/diagnostics.h"
#include "debug/target_registers.h"
#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/libraries/kx_encrypt.h"
#include "compcore/project/targetless_board.h"
#include "driver/compiler_build_hooks.h"
#include "driver/program_build.h"
#include "platform/ui_facade.h"
#include "gui/app/register_change.h"
#include "gui/editor/editor_pane.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/desktop.h"
#include "gui/shell/frame_placement.h"
#include "gui/shell/qt_link_host.h"
#include "gui/dialogs/pass_phrase_dialog.h"
#include "gui/dialogs/targetless_board_dialog.h"
#include "gui/optionmodels/targetless_board_model.h"
#include "gui/shellmodels/comm_status.h"
#include "gui/shellmodels/dasm_dialog.h"
#include "gui/shellmodels/pass_phrase_prompt.h"
#include "gui/shellmodels/progress_box.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "gui/widgets/text_pane_widget.h"
#include "link/target_comm.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "session/source_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

constexpr const char* kBreakpointLimitText =
    "Cannot add any more breakpoints.  Remove a breakpoint, or increase the number of breakpoints supported in the "
    "debugger options";

// The compile's progress box: its caption says where the program goes, its
// line names the source.
std::string CompileCaption(bool targetless) {
  if (targetless) return LoadResString(gInRam != 0 ? kMsgCompileCaptionTargetlessRam : kMsgCompileCaptionTargetless);
  return LoadResString(gInRam != 0 ? kMsgCompileCaptionBoardRam : kMsgCompileCaptionBoard);
}
std::string CompilingLine(const std::string& source) {
  constexpr int kLineLimit = 257;
  return FormatString(kLineLimit, LoadResString(kMsgCompilingFile), source.c_str());
}

QString Local(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

ChildWindowKind ChildKindOf(DebugWindowKind kind) {
  switch (kind) {
    case DebugWindowKind::kRegisters: return ChildWindowKind::kRegisters;
    case DebugWindowKind::kStack: return ChildWindowKind::kStack;
    case DebugWindowKind::kAssembly: return ChildWindowKind::kAssembly;
  }
  return ChildWindowKind::kAssembly;
}

QString TitleOf(DebugWindowKind kind) {
  switch (kind) {
    case DebugWindowKind::kRegisters: return QStringLiteral("Registers");
    case DebugWindowKind::kStack: return QStringLiteral("Stack");
    case DebugWindowKind::kAssembly: return QStringLiteral("Assembly");
  }
  return {};
}

std::string PointText(const ExecutionPoint& point) {
  char text[32];
  if (point.inSource) {
    std::snprintf(text, sizeof text, ":%u:%u", point.line, point.column);
    return std::filesystem::path(point.file).filename().string() + text;
  }
  std::snprintf(text, sizeof text, "PC@%02x:%04x", Addr24Bank(point.address), Addr24Logical(point.address));
  return text;
}

// The register change dialog: the prompt and one hexadecimal field (id109);
// OK checks the value and stays open on an error.
class RegisterChangeDialog : public QDialog {
 public:
  RegisterChangeDialog(QWidget* parent, std::string name) : QDialog(parent), name_(std::move(name)) {
    setWindowTitle(QStringLiteral("Change Register"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Local(RegisterPrompt(name_)), this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("id109"));
    edit_->setMaxLength(80);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }
  std::function<RegisterChangeResult(const std::string& name, const std::string& text)> apply;

  void accept() override {
    const RegisterChangeResult result = apply(name_, edit_->text().toStdString());
    if (result == RegisterChangeResult::kDone) return QDialog::accept();
    QMessageBox::warning(this, QStringLiteral("Error"), Local(RegisterChangeError(result)));
    // A name the dialog does not know closes it; a wrong value stays open.
    if (result == RegisterChangeResult::kUnknownName) QDialog::accept();
  }

 private:
  std::string name_;
  QLineEdit* edit_;
};

// The disassemble-at dialog: the address with its history (combo id101);
// OK shows the code there, or says what an address is and stays open.
class DasmDialog : public QDialog {
 public:
  DasmDialog(QWidget* parent, DasmDialogModel& model) : QDialog(parent), model_(model) {
    setWindowTitle(QStringLiteral("Disassemble at"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Address (hexadecimal, XX:LLLL for extended memory):"), this));
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("id101"));
    address_->setEditable(true);
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->lineEdit()->setMaxLength(DasmDialogModel::kTextLimit);
    for (const std::string& entry : model_.history()) address_->addItem(Local(entry));
    address_->setCurrentText(Local(model_.text));
    address_->lineEdit()->selectAll();
    layout->addWidget(address_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }
  std::function<void(ADDR24)> show;

  void accept() override {
    model_.text = address_->currentText().toLocal8Bit().toStdString();
    const std::optional<ADDR24> address = model_.Accept();
    if (!address) {
      QMessageBox::warning(this, QStringLiteral("Error"), Local(LoadResString(kMsgDasmNoAddress)));
      return;
    }
    try {
      show(*address);
    } catch (xErr& error) {
      // A link error is told; the dialog stays.
      error.Report();
      return;
    }
    QDialog::accept();
  }

 private:
  DasmDialogModel& model_;
  QComboBox* address_;
};

// Keys and mouse of the register and assembly windows: the keys the pane
// gets, the mouse its text area gets (each event seen once).
class DebugWindowInput : public QObject {
 public:
  DebugWindowInput(TextPaneWidget& pane, std::function<void(QEvent&)> handle)
      : QObject(&pane), pane_(pane), handle_(std::move(handle)) {
    pane.installEventFilter(this);
    pane.viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool mouse = dynamic_cast<QMouseEvent*>(event) != nullptr;
    if (watched == (mouse ? static_cast<QObject*>(pane_.viewport()) : static_cast<QObject*>(&pane_))) handle_(*event);
    return false;
  }

 private:
  TextPaneWidget& pane_;
  std::function<void(QEvent&)> handle_;
};

// The assembly window's pane: after the pane's own handling of a key or of
// the mouse, the window's text follows its selection with the cycle sum.
class AssemblyPane : public TextPaneWidget {
 public:
  explicit AssemblyPane(DebugWindowText& text) : TextPaneWidget(text.model()), text_(text) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    TextPaneWidget::keyPressEvent(event);
    followSelection();
  }
  void mousePressEvent(QMouseEvent* event) override {
    TextPaneWidget::mousePressEvent(event);
    followSelection();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    TextPaneWidget::mouseMoveEvent(event);
    followSelection();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    TextPaneWidget::mouseReleaseEvent(event);
    followSelection();
  }

 private:
  void followSelection() {
    const PaneModel& model = text_.model();
    const i32 anchor = model.HasSelection() ? model.selection_anchor() : model.GetCaretPosition();
    const i32 moving = model.HasSelection() ? model.selection_end() : model.GetCaretPosition();
    text_.FollowSelection(PositionLine(anchor), PositionLine(moving));
  }

  DebugWindowText& text_;
};

}  // namespace

DebugDesktop::DebugDesktop(Desktop& desktop)
    : desktop_(desktop), host_(std::make_unique<QtLinkHost>()) {
  debugger_ = std::make_unique<DesktopDebugger>(*host_, desktop_.app().state(), *this);
  // A network board's pass phrase: asked once a run unless remembered; a
  // cancel ends the link's request.
  debugger_->passPhrase = ThePassPhrasePrompt().Source(PassPhraseDialog::Over(desktop_.mainWindow()), [this] {
    if (TargetComm* comm = debugger_->comm()) comm->CancelLinkRequest();
  });
  // A compile reads the text of an open, modified editor of its file.
  CompilerHooks().SetEditorTextSource([this](const std::string& file, std::string* text) {
    EditorPaneModel* pane = desktop_.app().workspace().EditorOf(file);
    if (pane == nullptr || !pane->edit().buffer().IsModified()) return false;
    text->clear();
    const int lines = pane->edit().LineCount();
    for (int i = 0; i < lines; ++i) {
      *text += pane->edit().LineText(i);
      if (i + 1 < lines) *text += '\n';
    }
    return true;
  });
  // The BIOS goes down again while its source has unsaved edits.
  debugger_->editedUnsaved = [this](const std::string& file) {
    EditorPaneModel* pane = desktop_.app().workspace().EditorOf(file);
    return pane != nullptr && pane->edit().buffer().IsModified();
  };
  pollTimer_.setInterval(kPollTickMs);
  QObject::connect(&pollTimer_, &QTimer::timeout, [this] {
    // A tick that finds a command waiting for the link leaves it alone.
    if (desktop_.app().state().commandRunning) return;
    pollTimer_.stop();
    {
      // The tick may wait for the board: no command starts meanwhile.
      ScopedValue busy(desktop_.app().state().commandRunning, true);
      try {
        debugger_->PollTick();
      } catch (...) {
        ReportCurrentException();
      }
    }
    if (desktop_.app().state().debug == DebugState::kRunning && polling_) pollTimer_.start();
    if (desktop_.mainWindow() != nullptr) desktop_.mainWindow()->updateCommands();
  });
}

DebugDesktop::~DebugDesktop() {
  CompilerHooks().SetEditorTextSource(nullptr);
  closing_ = true;
  pollTimer_.stop();
  host_->RequestQuit();
  // The frames go before the texts they show.
  const std::map<DebugWindowKind, QPointer<PaneFrame>> frames = frames_;
  frames_.clear();
  for (const auto& [kind, frame] : frames) delete frame.data();
  debugger_.reset();
}

// ---------------------------------------------------------------- commands

void DebugDesktop::installCommands(MainWindow& w) {
  w.setCommandBody(1250, [this] { compileAndStart(); });
  w.setCommandBody(51, [this] { compileToFile(false); });
  w.setCommandBody(55, [this] { reloadBios(); });
  w.setCommandBody(70, [this] { reloadBios(); });
  w.setCommandBody(57, [this] { compileToFile(true); });
  w.setCommandBody(59, [this] { selectTargetlessBoard(); });
  // Run: from idle the program is compiled and started first.
  w.setCommandBody(61, [this] { runProgram(true); });
  // Run (Checked): a program without RST 28 cannot run under the debugger.
  w.setCommandBody(74, [this] {
    if (desktop_.currentEditor() == nullptr) return;
    if (gIncludeRst28 != 0) return runProgram(true);
    UserUi().MessageBox(LoadResString(kMsgRunNeedsRst28), LoadResString(kMsgStatusCaption), kBoxOk | kBoxIconInfo);
  });
  w.setCommandBody(62, [this] { runProgram(false); });
  // Trace and step: instructions whenever the assembly window is open (and
  // the board steps them), else statements; the source commands always step
  // statements.
  auto stepIn = [this](StepDirection direction, bool source) {
    return [this, direction, source] {
      DebugSession* session = debugger_->session();
      const bool instruction = !source && windowFrame(DebugWindowKind::kAssembly) != nullptr && session != nullptr &&
                               session->CanStep(StepMode::kInstruction);
      step(instruction ? StepMode::kInstruction : StepMode::kStatement, direction);
    };
  };
  w.setCommandBody(66, stepIn(StepDirection::kInto, false));
  w.setCommandBody(65, stepIn(StepDirection::kOver, false));
  w.setCommandBody(77, stepIn(StepDirection::kInto, true));
  w.setCommandBody(76, stepIn(StepDirection::kOver, true));
  w.setCommandBody(63, [this] { debugger_->Stop(); });
  w.setCommandBody(60, [this] {
    ProgressBox& box = TheProgressBox();
    box.Show(true, "Reset", "Loading the program again");
    forgetMessages();
    try {
      debugger_->Reset();
    } catch (...) {
      box.Close();
      refreshMessages();
      showBuildBoxes();
      throw;
    }
    box.Close();
    refreshMessages();
    showBuildBoxes();
  });
  // Once the session ends the status bar tells where the link goes again.
  w.setCommandBody(30, [this] { endSession(); });
  w.setCommandBody(73, [this] {
    debugger_->EndSession();
    ShowCommStatus();
  });
  w.setCommandBody(71, [this] {
    polling_ = !polling_;
    StateChanged(desktop_.app().state().debug);
  });
  // Interrupt Priority: the field's two low bits toggled, from the value the
  // last stop showed.
  w.setCommandBody(69, [this] {
    shownPriority_ = TogglePriorityBits(shownPriority_);
    desktop_.app().status().SetInterruptPriority(shownPriority_, gMainSettings.assumeQuendleCpu == 0);
  });
  w.setCommandBody(67, [this] { toggleBreakpoint(kBreakpointRst18); });
  w.setCommandBody(68, [this] { toggleBreakpoint(kBreakpointRst20); });
  w.setCommandBody(75, [this] { removeAllBreakpoints(); });
  w.setCommandBody(106, [this] { toggleWindow(DebugWindowKind::kAssembly); });
  w.setCommandBody(107, [this] { toggleWindow(DebugWindowKind::kRegisters); });
  w.setCommandBody(108, [this] { toggleWindow(DebugWindowKind::kStack); });
  w.setCommandBody(84, [this] { disassembleAt(); });
  w.setCommandBody(85, [this] { disassembleAtCaret(); });
}

void DebugDesktop::endSession() {
  debugger_->EndSession();
  ShowCommStatus();
}

bool DebugDesktop::compileAndStart() {
  EditorFrame* frame = desktop_.currentEditor();
  if (frame == nullptr) return false;
  EditorPaneModel& pane = frame->editor().editor();
  if (pane.IsUntitled()) {
    Notice("Compile", "Save the file before it is compiled.");
    return false;
  }
  debugFile_ = pane.GetFileName();
  stopFile_.clear();
  // Without RST 28 in the program the debugger cannot run it: it is loaded
  // only. Over TCP the program may be left to run on its own.
  LoadEnd end = LoadEnd::kDebug;
  if (gIncludeRst28 == 0) {
    end = LoadEnd::kLoadOnly;
  } else if (CurrentLinkSettings().target() == LinkTarget::kTcp && gCommunicationsSettings.tcpDownloadOnly != 0) {
    end = LoadEnd::kStandalone;
  }
  const StartOutcome outcome =
      loadIntoBoard(debugFile_, end, CompileCaption(false), CompilingLine(debugFile_));
  // A program left loaded, or running on its own, is said in a box.
  if (outcome == StartOutcome::kLoaded)
    Announce(LoadResString(kMsgStatusCaption),
             LoadResString(gInRam != 0 ? kMsgLoadedInRamNotStarted : kMsgLoadedNotStarted));
  if (outcome == StartOutcome::kStandalone) Announce("Success", "Program Successfully loaded and running on target");
  return outcome == StartOutcome::kStarted;
}

StartOutcome DebugDesktop::loadIntoBoard(const std::string& source, LoadEnd end, const std::string& caption,
                                         const std::string& text) {
  forgetMessages();
  AppState& state = desktop_.app().state();
  ScopedValue compiling(state.compileRunning, true);
  notices_.clear();
  const CpuKind cpu = gMainSettings.assumeQuendleCpu != 0 ? CpuKind::Quendle : CpuKind::Z180;
  ProgressBox& box = TheProgressBox();
  box.SetCancelHook([this] {
    if (TargetComm* comm = debugger_->comm()) comm->CancelLinkRequest();
  });
  box.Show(true, caption, text);
  StartOutcome outcome = StartOutcome::kNoBoard;
  loadNotices_.clear();
  try {
    ScopedValue loading(loading_, true);
    outcome = debugger_->CompileAndStart(source, cpu, CurrentLinkSettings(), end);
  } catch (...) {
    box.Close();
    box.SetCancelHook(nullptr);
    refreshMessages();
    showBuildBoxes();
    showLoadNotices(true);
    throw;
  }
  refreshMessages();
  box.Close();
  box.SetCancelHook(nullptr);
  ShowCommStatus();
  showBuildBoxes();
  const bool failed = outcome == StartOutcome::kLinkFailed || outcome == StartOutcome::kNotStarted ||
                      outcome == StartOutcome::kNoBoard || outcome == StartOutcome::kFileMissing;
  showLoadNotices(failed);
  return outcome;
}

void DebugDesktop::showLoadNotices(bool failed) {
  if (loadNotices_.empty()) return;
  const std::string caption = loadNotices_.front().first;
  std::string text;
  for (const auto& [noticeCaption, noticeText] : loadNotices_) text += (text.empty() ? "" : "\n") + noticeText;
  const std::string newest = loadNotices_.back().second;
  loadNotices_.clear();
  if (failed) {
    UserUi().MessageBox(text, caption, kBoxOk | kBoxIconError);
  } else {
    SetStatusText(newest);
  }
}

void DebugDesktop::reloadBios() {
  EditorFrame* frame = desktop_.currentEditor();
  const std::string source = frame != nullptr ? frame->editor().editor().GetFileName() : std::string();
  if (loadIntoBoard(source, LoadEnd::kBiosOnly, "Reload BIOS", "Loading the BIOS") != StartOutcome::kBiosLoaded) return;
  const std::string done = LoadResString(kMsgBiosLoaded);
  Notice("Reload BIOS", done);
  if (gPersonalitySettings.noDoneMessage != 0) return;
  // The message stays a moment in a box of its own.
  constexpr int kDoneMessageMs = 1500;
  ProgressBox& box = TheProgressBox();
  box.Show(false, "Reload BIOS", done);
  QElapsedTimer shown;
  shown.start();
  while (shown.elapsed() < kDoneMessageMs) {
    box.Pump();
    QThread::msleep(10);
  }
  box.Close();
}

void DebugDesktop::compileToFile(bool targetless) {
  EditorFrame* frame = desktop_.currentEditor();
  if (frame == nullptr) return;
  EditorPaneModel& pane = frame->editor().editor();
  if (pane.IsUntitled()) {
    Notice("Compile", "Save the file before it is compiled.");
    return;
  }
  // A session holds the compiler's state: it ends first.
  debugger_->EndSession();
  forgetMessages();
  ProgramBuildRequest request;
  request.cpu = gMainSettings.assumeQuendleCpu != 0 ? CpuKind::Quendle : CpuKind::Z180;
  // A targetless compile builds for its board's processor.
  if (targetless) request.cpu = ProcessorOfBoard(gTargetlessBoard);
  request.source = pane.GetFileName();
  request.targetless = targetless;
  request.end = EnvironmentEnd::kKeepRunState;
  ScopedValue compiling(desktop_.app().state().compileRunning, true);
  ProgressBox& box = TheProgressBox();
  // The targetless box is wider: it names the board too.
  box.SetWide(targetless);
  if (targetless) {
    box.Show(true, CompileCaption(true), CompilingLine(request.source) + "\n" + TargetlessBoardLine(gTargetlessBoard));
  } else {
    box.Show(false, CompileCaption(false), CompilingLine(request.source));
  }
  std::string image;
  bool built = false;
  {
    ProgramBuild build(request);
    try {
      built = build.Run() == ProgramBuildStatus::kBuilt;
    } catch (...) {
      box.Close();
      box.SetWide(false);
      refreshMessages();
      buildBoxes_.clear();
      throw;
    }
    image = built ? build.BinaryImage() : build.stopped();
    // The boxes the build showed (a file the project names is missing, a
    // library the directory file names is not there).
    for (const RecordingUi::Box& shown : build.ui().boxes) BuildBox(shown.caption, shown.text, shown.flags);
    ProgramBuilt(!built);
  }
  box.Close();
  box.SetWide(false);
  showBuildBoxes();
  if (built) {
    Notice("Compile", "The program is written to " + image + ".");
    // A program for RAM is said in a box, unless it is one loaded without
    // a start (Include RST 28 off) written to a file.
    if (gInRam != 0 && (targetless || gIncludeRst28 != 0))
      Announce(LoadResString(kMsgStatusCaption), LoadResString(kMsgCompiledForRam));
  } else if (!image.empty()) {
    Notice("Compile", image);
  }
}

void DebugDesktop::selectTargetlessBoard() {
  TargetlessBoardModel model(gTargetlessBoard);
  if (!TargetlessBoardDialog::Run(desktop_.mainWindow(), model)) return;
  model.Accept(&gTargetlessBoard);
  // The command's end brings the enabling of Targetless Compile up to date.
  if (gProject != nullptr) gProject->WriteTargetlessCompile();
}

void DebugDesktop::runProgram(bool polling) {
  polling_ = polling;
  if (desktop_.app().state().debug == DebugState::kIdle && !compileAndStart()) return;
  debugger_->Run();
}

void DebugDesktop::step(StepMode mode, StepDirection direction) {
  if (!debugger_->Step(mode, direction) && desktop_.app().state().debug == DebugState::kRunning)
    SetStatusText("The step has not ended: the program runs.");
}

void DebugDesktop::toggleBreakpoint(u8 kind) {
  EditorFrame* frame = desktop_.currentEditor();
  if (frame == nullptr) return;
  EditorPaneModel& pane = frame->editor().editor();
  const int line = PositionLine(pane.GetCaretPosition());
  switch (debugger_->ToggleBreakpoint(pane.GetFileName(), line + 1, kind)) {
    case BreakpointChange::kDone:
      pane.SetBreakpointMark(line, !pane.HasBreakpointMark(line));
      break;
    case BreakpointChange::kNoStatement:
      SetStatusText("No statement starts on this line.");
      break;
    case BreakpointChange::kNoRoom: {
      // Raising the option helps only up to what the board takes.
      const DebugSession* session = debugger_->session();
      const int board = session != nullptr ? session->BreakpointLimit() : 0;
      const std::string text = board != 0 && board < gMaxBreakpoints
                                   ? "Cannot add any more breakpoints.  The board takes no more than " +
                                         std::to_string(board) + "."
                                   : std::string(kBreakpointLimitText);
      breakpointRefusal_ = text;
      UserUi().MessageBox(text, "error", kBoxOk | kBoxIconError);
      break;
    }
  }
  frame->editor().viewport()->update();
}

void DebugDesktop::removeAllBreakpoints() {
  for (EditorFrame* frame : desktop_.editorFrames()) {
    EditorPaneModel& pane = frame->editor().editor();
    for (int line : std::set<int>(pane.breakpoint_marks())) {
      if (debugger_->HasBreakpoint(pane.GetFileName(), line + 1)) debugger_->ToggleBreakpoint(pane.GetFileName(), line + 1);
      pane.SetBreakpointMark(line, false);
    }
    frame->editor().viewport()->update();
  }
}

std::string DebugDesktop::setBreakpointAt(const std::string& file, int line) {
  EditorFrame* frame = desktop_.editorOf(file);
  if (frame == nullptr) frame = desktop_.openEditor(file);
  if (frame == nullptr) return "cannot open " + file;
  EditorPaneModel& pane = frame->editor().editor();
  if (line < 1 || line > pane.edit().LineCount()) return "no line " + std::to_string(line) + " in " + file;
  desktop_.mainWindow()->childArea()->setActiveSubWindow(frame);
  pane.SetCaretPosition(PackPosition(line - 1, 0));
  if (pane.HasBreakpointMark(line - 1)) return {};
  desktop_.mainWindow()->updateCommands();
  if (!desktop_.app().IsEnabled(67)) return "the command is disabled";
  breakpointRefusal_.clear();
  desktop_.mainWindow()->action(67)->trigger();
  if (pane.HasBreakpointMark(line - 1)) return {};
  // The link failed while the breakpoint went to the board.
  if (!debugger().Active()) return "no program is being debugged";
  if (!breakpointRefusal_.empty()) return breakpointRefusal_;
  return "no statement starts on line " + std::to_string(line);
}

// ---------------------------------------------------------------- windows

PaneFrame* DebugDesktop::addFrame(QWidget* pane, DebugWindowKind kind, std::function<void()> onGone) {
  auto* frame = new PaneFrame(pane, std::move(onGone), nullptr);
  frame->setWindowTitle(TitleOf(kind));
  SetUpFrame(desktop_.mainWindow()->childArea(), frame, ChildKindOf(kind));
  return frame;
}

PaneFrame* DebugDesktop::windowFrame(DebugWindowKind kind) const {
  auto it = frames_.find(kind);
  return it == frames_.end() ? nullptr : it->second.data();
}

void DebugDesktop::toggleWindow(DebugWindowKind kind) {
  if (PaneFrame* frame = windowFrame(kind)) {
    frame->close();
    return;
  }
  openWindow(kind);
}

void DebugDesktop::openWindow(DebugWindowKind kind) {
  DebugWindowText& text = debugger_->OpenWindow(kind);
  auto* pane = kind == DebugWindowKind::kAssembly ? new AssemblyPane(text) : new TextPaneWidget(text.model());
  pane->followLook([kind] {
    switch (kind) {
      case DebugWindowKind::kRegisters: return PaneStyleFrom(gDisplaySettings.registers);
      case DebugWindowKind::kStack: return PaneStyleFrom(gDisplaySettings.stack);
      case DebugWindowKind::kAssembly: break;
    }
    return PaneStyleFrom(gDisplaySettings.assembly);
  });
  PaneFrame* frame = addFrame(pane, kind, [this, kind] {
    frames_.erase(kind);
    if (closing_) return;
    if (debugger_->session() == nullptr) {
      debugger_->CloseWindow(kind);
      return;
    }
    // A session's board is told after the window's destruction, outside it:
    // its request waits in an event loop, which must not run inside a
    // widget's destructor.
    QTimer::singleShot(0, &pollTimer_, [this, kind] {
      if (windowFrame(kind) == nullptr) debugger_->CloseWindow(kind);
    });
  });
  frames_[kind] = frame;
  if (kind == DebugWindowKind::kRegisters) {
    new DebugWindowInput(*pane, [this, pane](QEvent& event) {
      const bool enter = event.type() == QEvent::KeyPress && static_cast<QKeyEvent&>(event).key() == Qt::Key_Return;
      const bool rightClick = event.type() == QEvent::MouseButtonRelease &&
                              static_cast<QMouseEvent&>(event).button() == Qt::RightButton;
      if (!enter && !rightClick) return;
      // A right click names the register under the mouse, and the caret goes there.
      if (rightClick) {
        const QPoint at = static_cast<QMouseEvent&>(event).position().toPoint();
        pane->model().SetCaretPosition(pane->model().ClickPosition(at.x(), at.y()));
      }
      const i32 caret = pane->model().GetCaretPosition();
      changeRegisterAt(PositionLine(caret), PositionColumn(caret));
    });
  }
  desktop_.mainWindow()->childArea()->setActiveSubWindow(frame);
  pane->setFocus();
}

void DebugDesktop::closeDebugWindows() {
  // Their slots stay marked open: the next session, in this run or the next,
  // opens them again.
  for (auto& [kind, frame] : std::map<DebugWindowKind, QPointer<PaneFrame>>(frames_))
    if (frame != nullptr) frame->closeKeepingOpen();
}

void DebugDesktop::repaintWindows() {
  // A frame that is closing may hold a pane that is going already.
  auto repaint = [](PaneFrame* frame) {
    if (frame == nullptr) return;
    if (auto* pane = dynamic_cast<TextPaneWidget*>(frame->widget())) pane->viewport()->update();
  };
  for (auto& [kind, frame] : frames_) repaint(frame);
}

void DebugDesktop::changeRegisterAt(int line, int column) {
  DebugWindowText* text = debugger_->Window(DebugWindowKind::kRegisters);
  if (text == nullptr || line < 0 || line >= text->model().used()) return;
  const std::optional<std::string> name = RegisterAt(text->model().GetLineText(line), column);
  if (!name) return;
  if (desktop_.app().state().debug != DebugState::kStopped) {
    UserUi().MessageBox(LoadResString(kMsgRegistersWhileRunning), "", kBoxOk | kBoxIconWarning);
    return;
  }
  RegisterChangeDialog dialog(desktop_.mainWindow(), *name);
  dialog.apply = [this](const std::string& reg, const std::string& value) {
    RegisterRecord regs = gTargetRegisters;
    const RegisterChangeResult result = ApplyRegisterChange(reg, value, regs);
    if (result == RegisterChangeResult::kDone) debugger_->WriteRegisters(regs);
    return result;
  };
  dialog.exec();
  repaintWindows();
}

void DebugDesktop::disassembleAt() {
  DasmDialogModel model;
  DasmDialog dialog(desktop_.mainWindow(), model);
  dialog.show = [this](ADDR24 address) { showCodeAt(address); };
  dialog.exec();
}

void DebugDesktop::disassembleAtCaret() {
  EditorFrame* frame = desktop_.currentEditor();
  if (frame == nullptr) return;
  EditorPaneModel& pane = frame->editor().editor();
  const std::optional<ADDR24> address =
      debugger_->StatementAddress(pane.GetFileName(), PositionLine(pane.GetCaretPosition()) + 1);
  if (!address) {
    SetStatusText("No statement starts on this line.");
    return;
  }
  showCodeAt(*address);
}

void DebugDesktop::showCodeAt(ADDR24 address) {
  if (windowFrame(DebugWindowKind::kAssembly) == nullptr) openWindow(DebugWindowKind::kAssembly);
  debugger_->DisassembleAt(address);
  repaintWindows();
}

// ---------------------------------------------------------------- marks

EditorFrame* DebugDesktop::debugEditor() const {
  return debugFile_.empty() ? nullptr : desktop_.editorOf(debugFile_);
}

void DebugDesktop::showStopFile(const ExecutionPoint& point) {
  // An encrypted file is not shown (the debugger says so).
  if (!point.inSource || IsEncryptedFile(point.file)) return;
  const bool moved = !stopFile_.empty() && !RecordedSourceIs(stopFile_, point.file);
  stopFile_ = point.file;
  EditorFrame* shown = nullptr;
  for (EditorFrame* frame : desktop_.editorFrames()) {
    EditorPaneModel& pane = frame->editor().editor();
    if (!pane.IsUntitled() && RecordedSourceIs(point.file, pane.GetFileName())) shown = frame;
  }
  if (shown == nullptr) {
    desktop_.openEditor(point.file);
    return;
  }
  if (moved && desktop_.mainWindow() != nullptr) {
    desktop_.mainWindow()->childArea()->setActiveSubWindow(shown);
    shown->editor().setFocus();
  }
}

void DebugDesktop::showMarks() {
  const std::optional<ExecutionPoint>& stop = debugger_->lastStop();
  for (EditorFrame* frame : desktop_.editorFrames()) {
    EditorPaneModel& pane = frame->editor().editor();
    const bool here = stop && stop->inSource && !pane.IsUntitled() && RecordedSourceIs(stop->file, pane.GetFileName());
    pane.SetExecutionLine(here ? static_cast<int>(stop->line) - 1 : -1);
    if (here) pane.SetCaretPosition(PackPosition(static_cast<int>(stop->line) - 1, 0));
    frame->editor().viewport()->update();
  }
}

// ---------------------------------------------------------------- what the debugger shows

void DebugDesktop::LoadStep(const std::string& step) {
  ProgressBox& box = TheProgressBox();
  box.AppendLine(step);
  box.Pump();
}

void DebugDesktop::forgetMessages() {
  // The compile replaces the list the message window points into: until it
  // is shown again the window leaves the editors alone.
  if (MessageFrame* frame = desktop_.messageFrame()) frame->messages().messages().ForgetEditors();
}

void DebugDesktop::refreshMessages() {
  MessageFrame* frame = desktop_.messageFrame();
  if (frame == nullptr) return;
  // The window shows the list of this compile; without one it goes.
  frame->messages().messages().Reload();
  if (gDiagnostics.head == nullptr) {
    frame->close();
  } else {
    frame->messages().viewport()->update();
  }
}

void DebugDesktop::ProgramBuilt(bool failed) {
  if (failed || gDiagnostics.head != nullptr) desktop_.showMessageWindow();
  refreshMessages();
}

// The stdio window has the program's text already.
void DebugDesktop::ProgramOutput(const std::string&) { repaintWindows(); }

void DebugDesktop::Stopped(const ExecutionPoint& point) {
  showStopFile(point);
  showMarks();
  repaintWindows();
  if (TargetComm* comm = debugger_->comm()) {
    shownPriority_ = comm->TargetIp();
    desktop_.app().status().SetInterruptPriority(shownPriority_, gMainSettings.assumeQuendleCpu == 0);
  }
}

void DebugDesktop::Notice(const std::string& caption, const std::string& text) {
  keepNotice(caption, text);
  if (loading_) loadNotices_.emplace_back(caption, text);
}

void DebugDesktop::keepNotice(const std::string& caption, const std::string& text) {
  // The newest are kept.
  constexpr std::size_t kNoticesKept = 100;
  if (notices_.size() == kNoticesKept) notices_.erase(notices_.begin());
  notices_.push_back(caption + ": " + text);
  SetStatusText(text);
}

// A box of the build is its own: it is not among a failed load's notices.
// The one that tells of the files written is left out (the compile's notice
// names the image).
void DebugDesktop::BuildBox(const std::string& caption, const std::string& text, unsigned flags) {
  if (text == LoadResString(kMsgImageFilesWritten)) return;
  keepNotice(caption, text);
  buildBoxes_.push_back({text, caption, flags});
}

void DebugDesktop::showBuildBoxes() {
  // The build's environment may still hold the boxes' stand-in: the user's
  // own interface shows them.
  for (const RecordingUi::Box& shown : std::exchange(buildBoxes_, {}))
    UserUi().MessageBox(shown.text, shown.caption, shown.flags);
}

void DebugDesktop::Announce(const std::string& caption, const std::string& text) {
  Notice(caption, text);
  UserUi().MessageBox(text, caption, kBoxOk | kBoxIconInfo);
}

void DebugDesktop::RunTimeError(const ExecutionPoint& fault, const std::string& text) {
  Notice("Run-time error", text + " Stopped at " + PointText(fault) +
                               " by the run-time error; the program starts again from reset");
}

void DebugDesktop::StateChanged(DebugState state) {
  AppState& app = desktop_.app().state();
  app.debugEditorOpen = state != DebugState::kIdle;
  desktop_.app().status().SetActivity(static_cast<int>(state) + (state == DebugState::kRunning && !polling_ ? 1 : 0));
  if (state == DebugState::kRunning && polling_) {
    pollTimer_.start();
  } else {
    pollTimer_.stop();
  }
  // The debug editor is read-only for the session.
  if (EditorFrame* frame = debugEditor()) {
    frame->editor().setAccessMode(state == DebugState::kIdle ? EditorAccess::kEditable : EditorAccess::kDebugReadOnly);
  }
  if (state == DebugState::kRunning) {
    // The program moves on: the execution mark of its last stop goes until
    // the next stop shows one.
    for (EditorFrame* frame : desktop_.editorFrames()) {
      EditorPaneModel& pane = frame->editor().editor();
      if (pane.execution_line() < 0) continue;
      pane.SetExecutionLine(-1);
      frame->editor().viewport()->update();
    }
    // So does the assembly window's PC line; the stop colours it again.
    if (DebugWindowText* code = debugger_->Window(DebugWindowKind::kAssembly)) {
      code->pane().RemoveColours();
      if (PaneFrame* frame = windowFrame(DebugWindowKind::kAssembly))
        if (auto* pane = dynamic_cast<TextPaneWidget*>(frame->widget())) pane->viewport()->update();
    }
  }
  if (state != DebugState::kIdle) {
    // The windows open when the last session ended (or when the program
    // last closed) come back with this one.
    for (DebugWindowKind kind : {DebugWindowKind::kAssembly, DebugWindowKind::kRegisters, DebugWindowKind::kStack})
      if (PlacementSlotOf(ChildKindOf(kind)).open != 0 && windowFrame(kind) == nullptr) openWindow(kind);
  }
  if (state == DebugState::kIdle) {
    desktop_.app().status().SetInterruptPriority(-1, gMainSettings.assumeQuendleCpu == 0);
    closeDebugWindows();
    for (EditorFrame* frame : desktop_.editorFrames()) {
      EditorPaneModel& pane = frame->editor().editor();
      pane.SetExecutionLine(-1);
      for (int line : std::set<int>(pane.breakpoint_marks())) pane.SetBreakpointMark(line, false);
      frame->editor().viewport()->update();
    }
    // The debugged file's editor is the active window again, editable.
    if (EditorFrame* frame = debugEditor(); frame != nullptr && desktop_.mainWindow() != nullptr) {
      desktop_.mainWindow()->childArea()->setActiveSubWindow(frame);
      frame->editor().setFocus();
    }
  }
  if (desktop_.mainWindow() != nullptr) desktop_.mainWindow()->updateCommands();
}

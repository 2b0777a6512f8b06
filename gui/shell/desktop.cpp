/*
 * Joins the application's models to the Qt main window and its MDI child frames, and acts as the
 * shell that the project code reaches through the project seams. CreateMainWindow has to run
 * before nearly everything else, since it makes the window, the data windows, the debugger part
 * and the command bodies. Opening a file goes through the workspace, which calls back into
 * frameForEditor to make the frame; closing one records its place in the recent files. Changes of
 * the active window, the buffers or the debug session flow through refreshState, followEditor and
 * followSession into the shared AppState and status bar. Teardown runs in a fixed order, because
 * the callbacks hold a pointer to the desktop.
 */
#include "gui/shell/desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>

#include "compcore/project/project.h"
#include "driver/compile_entry.h"
#include "compcore/project/project_live_options.h"
#include "gui/app/file_filter.h"
#include "gui/app/session_data_port.h"
#include "gui/dialogs/progress_box_window.h"
#include "gui/dialogs/search_dialogs.h"
#include "gui/editor/editor_pane.h"
#include "gui/settings/app_settings.h"
#include "gui/shellmodels/comm_status.h"
#include "gui/shellmodels/own_file_lock.h"
#include "gui/shellmodels/recent_files.h"
#include "gui/shellmodels/search_dialogs.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/data_window_set.h"
#include "gui/shell/pane_commands.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/frame_placement.h"
#include "gui/shell/tool_icons.h"
#include "gui/shell/option_commands.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

// Help/Tip of the Day.
constexpr int kTipOfTheDayCommand = 2010;

// Reads the bytes in the locale's 8-bit encoding. The length is passed, so the text does not end
// at a zero byte inside it.
QString Local(const std::string& text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The way back from Local. Characters the locale's encoding cannot hold are lost here, so a file
// name may not survive the round trip.
std::string LocalBytes(const QString& text) {
  QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Fails as opening a file fails: a folder that does not exist, or a file.
void CheckOpenable(const std::string& file) {
  namespace fs = std::filesystem;
  fs::path path(file);
  std::error_code error;
  // A bare file name has no parent path, so the folder test is skipped for it. The error_code
  // overloads turn a failed file system query into false, which ends in xFileOpen like a missing
  // folder does, not in a filesystem exception.
  if (path.has_parent_path() && !fs::is_directory(path.parent_path(), error))
    throw xFileOpen(kMsgFolderOrProjectMissing, path.parent_path().c_str(), __FILE__, __LINE__);
  if (!fs::exists(path, error)) throw xFileOpen(kMsgCannotCreateFile, file.c_str(), __FILE__, __LINE__);
}

}  // namespace

Desktop::Desktop(Application& app) : app_(app) {
  // The seams are read, changed and written back whole, so that the other members keep what was
  // set before.
  ProjectSeams seams = GetProjectSeams();
  seams.shell = this;
  SetProjectSeams(seams);
  app_.workspace().onEditorOpened = [this](EditorPaneModel& pane) { frameForEditor(pane); };
  // The message window's entry shows in its editor, made the active window.
  app_.workspace().onActivateEditor = [this](PaneModel* pane) {
    // The pane may be one that no open editor shows; then nothing matches and the active window
    // stays as it is.
    for (EditorFrame* frame : editorFrames()) {
      if (&frame->editor().editor() != pane) continue;
      window_->childArea()->setActiveSubWindow(frame);
      frame->editor().setFocus();
    }
  };
}

// Undoes the constructor and CreateMainWindow. The callbacks capture this desktop, so they are
// cleared before the parts they use are released.
Desktop::~Desktop() {
  app_.workspace().onEditorOpened = nullptr;
  app_.workspace().onActivateEditor = nullptr;
  // The debug session and its windows go first.
  if (debug_ != nullptr) {
    // Both callbacks use dataWindows_ and sessionPort_, which are released next while the debugger
    // still lives. A state change during its teardown would otherwise reach null pointers.
    debug_->debugger().onStopped = nullptr;
    debug_->debugger().onStateChanged = nullptr;
  }
  dataWindows_.reset();
  sessionPort_.reset();
  debug_.reset();
  SetStatusTextSink(nullptr);
  // The progress box was built with the main window as its parent and is also owned here, so it
  // goes before the window; the other order could delete it twice.
  progress_.reset();
  // The frames go before the workspace's panes they show.
  window_.reset();
  ProjectSeams seams = GetProjectSeams();
  // Another shell may have been registered since; it is left in place.
  if (seams.shell == this) seams.shell = nullptr;
  SetProjectSeams(seams);
}

void Desktop::start(const DesktopCommandLine& line, const DesktopPaths& paths) {
  StartDesktop(line, paths, *this, app_.state(), app_.status());
  // Needs the main window, so CreateMainWindow must have been called by the time StartDesktop
  // returns.
  window_->updateCommands();
}

// ---------------------------------------------------------------- windows

int Desktop::ScreenDpi() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen the usual 96 dots per inch stand in, so callers need not handle a missing
  // value.
  return screen != nullptr ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

// Builds the window and all that hangs on it. The order matters: commands need the window, the
// session port needs the debugger, and the debugger's callbacks need both the data windows and the
// port.
void Desktop::CreateMainWindow() {
  window_ = std::make_unique<MainWindow>(app_);
  window_->setStateRefresher([this] { refreshState(); });
  window_->setCloseQuery([this] {
    // The answer is kept as well as returned: lastEditorClosed reads it to tell the program's own
    // closing from the user closing the last editor.
    closeAccepted_ = CloseDesktop(*this);
    return closeAccepted_;
  });
  QMdiArea* area = window_->childArea();
  area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  QObject::connect(area, &QMdiArea::subWindowActivated, window_.get(), [this](QMdiSubWindow*) {
    // unique_ptr::reset stores null before it deletes the window, so activation signals sent while
    // the child windows die arrive here with a null window_.
    if (window_ == nullptr) return;  // being destroyed
    followEditor();
    window_->updateCommands();
  });
  dataWindows_ = std::make_unique<DataWindowSet>(area);
  installCommands();
  debug_ = std::make_unique<DebugDesktop>(*this);
  debug_->installCommands(*window_);
  // The port is built over the debugger, so it is made after debug_ and released before it in the
  // destructor.
  sessionPort_ = std::make_unique<SessionDataPort>(debug_->debugger());
  debug_->debugger().onStopped = [this](const ExecutionPoint&) {
    // The session is attached first, so that the data windows already have their source when they
    // are told of the stop.
    followSession();
    dataWindows_->stopped();
  };
  debug_->debugger().onStateChanged = [this](DebugState) { followSession(); };
  // At the first start most of the screen; the saved place after that.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    window_->setGeometry(FirstStartPlace(screen->availableGeometry()));
  } else {
    window_->resize(800, 600);
  }
  progress_ = std::make_unique<ProgressBoxWindow>(TheProgressBox(), window_.get());
  SetStatusTextSink([this](const std::string& text) { app_.status().SetMessage(text); });
  // The recent files follow the other File commands, after a separator.
  QAction* first = window_->action(kRecentFileFirstCommand);
  // The action is expected to sit in a menu first of all. If it does not, no separator is made and
  // showRecentFiles leaves it out.
  const QList<QObject*> menus = first->associatedObjects();
  if (auto* menu = menus.isEmpty() ? nullptr : qobject_cast<QMenu*>(menus.front())) {
    recentSeparator_ = menu->insertSeparator(first);
  }
}

void Desktop::PlaceMainWindow(int left, int top, int right, int bottom, bool maximised) {
  // Under the maximised state the factory's small rectangle gives way to the
  // first start's place: it is what a desktop without a window manager shows,
  // and where the frame goes when it is restored.
  const QRect factory(0, 0, kMainFrameFactoryRight, kMainFrameFactoryBottom);
  // The right and bottom edges lie just outside the window, so the differences are the size: left
  // 10 and right 650 give a width of 640.
  const QRect place(left, top, right - left, bottom - top);
  if (!maximised || place != factory) window_->setGeometry(place);
  // The maximised flag is added to the state, so that the other state flags stay.
  if (maximised) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

void Desktop::ShowToolBar(bool shown) { window_->toolBar()->setVisible(shown); }

void Desktop::SetCaption(const std::string& caption) { window_->setWindowTitle(Local(caption)); }

void Desktop::CaptureLayout() {
  // normalGeometry is the place outside the maximised state, so a maximised window still saves
  // where it returns to when restored.
  QRect normal = window_->normalGeometry();
  gMainSettings.left = static_cast<i16>(normal.left());
  gMainSettings.top = static_cast<i16>(normal.top());
  // Taken from left plus width, because QRect::right() is one less. A window at 10 with width 640
  // saves 650, and PlaceMainWindow gets 640 back from it.
  gMainSettings.right = static_cast<i16>(normal.left() + normal.width());
  gMainSettings.bottom = static_cast<i16>(normal.top() + normal.height());
  gMainSettings.zoomed = window_->isMaximized() ? 1 : 0;
  // The debugger's and compiler's windows into their slots.
  for (QMdiSubWindow* child : window_->childArea()->subWindowList())
    if (auto* frame = dynamic_cast<PaneFrame*>(child)) frame->capturePlacement();
}

void Desktop::ShowTipOfTheDay() {
  // Waits for the event loop to run, so that the startup code finishes before the tip shows. The
  // timer is tied to the window and does not fire once that is gone.
  QTimer::singleShot(0, window_.get(), [this] { window_->action(kTipOfTheDayCommand)->trigger(); });
}

bool Desktop::CloseEditors() {
  // This asks and does not close a frame. The first refusal ends the round, so the editors after
  // it are not asked.
  std::vector<EditorFrame*> frames = editorFrames();
  for (EditorFrame* frame : frames) {
    if (frame->canClose()) continue;
    // The program stays open: every editor asks again next time.
    for (EditorFrame* asked : frames) asked->forgetAnswer();
    return false;
  }
  return true;
}

void Desktop::frameForEditor(EditorPaneModel& pane) {
  // Read before the new frame joins the area, as the frame may become the current window itself. A
  // new editor opens maximised when the window current until then was.
  const bool maximised = window_->childArea()->currentSubWindow() != nullptr &&
                         window_->childArea()->currentSubWindow()->isMaximized();
  // Gives the pane back to the workspace and then brings the state up to date. The null test
  // covers a frame that goes while the main window is being destroyed.
  auto* frame = new EditorFrame(pane, [this, model = &pane] {
    app_.workspace().CloseEditor(model);
    refreshState();
    if (window_ != nullptr) window_->updateCommands();
  });
  frame->onClosing = [this, frame] {
    // The place, scroll row and caret are read from the frame and its pane, so this comes while
    // both still exist.
    rememberClosed(*frame);
    if (editorFrames().empty()) lastEditorClosed();
  };
  frame->setWindowIcon(EditorFrameIcon());
  window_->childArea()->addSubWindow(frame);
  EditorWindow& editor = frame->editor();
  // Told before the buffer's own flag changes: the value given counts.
  pane.edit().buffer().onModified = [this, buffer = &pane.edit().buffer()](bool modified) {
    EditorFrame* current = currentEditor();
    // A buffer can change in a background editor, for instance by a replace; the flag and the
    // status bar belong to the current one, so other buffers are ignored.
    if (current == nullptr || &current->editor().editor().edit().buffer() != buffer) return;
    app_.state().editorModified = modified;
    app_.status().SetModified(modified);
    // Save follows the flag (the buffer's own flag changes after this).
    window_->scheduleCommandUpdate();
  };
  editor.onInsertModeChanged = [this](bool insert) { app_.status().SetEditMode(insert); };
  QObject::connect(&editor, &TextPaneWidget::caretReport, frame, [this, frame](bool focused, int line, int column) {
    if (window_ == nullptr || window_->childArea()->currentSubWindow() != frame) return;
    // The status bar takes one packed value, the row in the high word and the column in the low
    // word; -1 stands for no position, here because the pane lost the focus.
    app_.status().SetPosition(focused ? PackPosition(line, column) : -1);
  });
  if (maximised) {
    frame->showMaximized();
  } else {
    frame->show();
    // Just a normal frame gets a place of its own; a maximised one fills the area.
    PlaceNewEditor(frame);
  }
  window_->childArea()->setActiveSubWindow(frame);
  editor.setFocus();
  // The workspace's callback returns nothing, so the new frame is handed to openEditor through
  // this member.
  lastOpened_ = frame;
  refreshState();
}

EditorFrame* Desktop::openEditor(const std::string& file) {
  // Cleared first, so that a frame from an earlier call is not taken for the result when the
  // workspace makes none.
  lastOpened_ = nullptr;
  try {
    // An empty name asks for a new untitled editor, which has no file to check.
    if (!file.empty()) CheckOpenable(file);
    // The workspace tells frameForEditor, which makes the frame.
    app_.workspace().OpenEditor(file);
  } catch (...) {
    // Errors end here: they are reported and the caller gets null, so it must test the result and
    // need not report again.
    ReportCurrentException();
    return nullptr;
  }
  // A file found among the recent ones gets its old place, scroll row and caret back, and leaves
  // that list while it is open.
  if (lastOpened_ != nullptr) restoreRecent(*lastOpened_);
  window_->updateCommands();
  return lastOpened_;
}

void Desktop::OpenEditor(const std::string& file) {
  // A file that is already open is brought to the front instead of being opened again. The empty
  // name is not looked up, so each such call makes a new untitled editor.
  if (EditorFrame* open = file.empty() ? nullptr : editorOf(file)) {
    window_->childArea()->setActiveSubWindow(open);
    return;
  }
  openEditor(file);
}

void Desktop::stepMessage(bool next) {
  if (messageFrame_ == nullptr) return;
  MessagePaneModel& messages = messageFrame_->messages().messages();
  if (next) {
    messages.NextMessage();
  } else {
    messages.PreviousMessage();
  }
  messageFrame_->messages().viewport()->update();
  // The message before and the new one may show in different editors, so every editor is
  // repainted, not just the current one.
  for (EditorFrame* frame : editorFrames()) frame->editor().viewport()->update();
  followEditor();
}

std::vector<EditorFrame*> Desktop::editorFrames() const {
  std::vector<EditorFrame*> frames;
  if (window_ == nullptr) return frames;
  // Qt lists the windows in the order they were activated, the latest last. Walking it backwards
  // gives the latest first: activated A, B, C comes out as C, B, A. currentEditor relies on this.
  const QList<QMdiSubWindow*> windows = window_->childArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto* frame = dynamic_cast<EditorFrame*>(*it); frame != nullptr && !frame->closed()) frames.push_back(frame);
  return frames;
}

EditorFrame* Desktop::currentEditor() const {
  if (window_ == nullptr) return nullptr;
  // With a message or data window in front, the editor used last still counts as current, so that
  // commands such as Save or Find have a target. refreshState is stricter and looks at the active
  // window alone.
  if (auto* frame = dynamic_cast<EditorFrame*>(window_->childArea()->currentSubWindow());
      frame != nullptr && !frame->closed())
    return frame;
  std::vector<EditorFrame*> frames = editorFrames();
  return frames.empty() ? nullptr : frames.front();
}

EditorFrame* Desktop::editorOf(const std::string& file) const {
  for (EditorFrame* frame : editorFrames())
    if (frame->editor().editor().edit().buffer().HoldsFile(file)) return frame;
  return nullptr;
}

void Desktop::showMessageWindow() {
  if (messageFrame_ != nullptr) {
    // There is one message window at most; a second request brings it to the front.
    window_->childArea()->setActiveSubWindow(messageFrame_);
    return;
  }
  MessagePaneModel& model = app_.workspace().OpenMessages(gCompilerSettings.messageRingRows);
  // The pointer is cleared before refreshState runs, because messageWindowOpen is worked out from
  // it.
  messageFrame_ = new MessageFrame(model, [this] {
    messageFrame_ = nullptr;
    app_.workspace().CloseMessages();
    refreshState();
  });
  SetUpFrame(window_->childArea(), messageFrame_, ChildWindowKind::kMessage);
  refreshState();
}

void Desktop::refreshState() {
  AppState& state = app_.state();
  std::vector<EditorFrame*> frames = editorFrames();
  // Null when a window of another kind is active, even with editors open. So editorOpen can be
  // true while editorFocused and editorModified are false.
  auto* current = window_ != nullptr ? dynamic_cast<EditorFrame*>(window_->childArea()->currentSubWindow()) : nullptr;
  state.editorOpen = !frames.empty();
  state.editorFocused = current != nullptr;
  state.editorModified = current != nullptr && current->editor().editor().edit().buffer().IsModified();
  state.paneFocused = window_ != nullptr && window_->childArea()->currentSubWindow() != nullptr;
  state.messageWindowOpen = messageFrame_ != nullptr;
  state.childWindowOpen = window_ != nullptr && !window_->childArea()->subWindowList().isEmpty();
  // The one printer can always be made (a PDF file when no printer is there).
  state.printerUsable = true;
  SyncStateWithOptions(state);
  showRecentFiles();
}

// ---------------------------------------------------------------- recent files

void Desktop::showRecentFiles() {
  if (window_ == nullptr) return;
  const std::vector<RecentFileMenuItem> items = RecentFileMenu();
  // Walks all the slots and not just the filled ones, so that entries left from a longer list are
  // hidden. With 2 files and 4 slots, the first 2 actions get a text and the other 2 disappear.
  for (int i = 0; i < gRecentFileCapacity; ++i) {
    QAction* action = window_->action(kRecentFileFirstCommand + i);
    const bool shown = i < static_cast<int>(items.size());
    if (shown) action->setText(Local(items[static_cast<std::size_t>(i)].text));
    action->setVisible(shown);
  }
  if (recentSeparator_ != nullptr) recentSeparator_->setVisible(!items.empty());
}

void Desktop::rememberClosed(EditorFrame& frame) {
  EditorPaneModel& pane = frame.editor().editor();
  // An untitled text has no file to open again, so it is not listed.
  if (pane.IsUntitled()) return;
  const int at = AddRecentFile(pane.GetFileName());
  // A reference into the list: the lines below fill in the entry itself.
  RecentFileRecord& record = GetRecentFileRecord(at);
  // The place outside the maximised state; whether the frame was maximised is kept on its own
  // below.
  const QRect place = frame.normalPlace();
  record.x = place.left();
  record.y = place.top();
  record.width = place.width();
  record.height = place.height();
  record.maximised = frame.isMaximized() ? 1 : 0;
  record.topRow = static_cast<i16>(pane.top_line());
  const i32 caret = static_cast<i32>(pane.ToScreenPosition(pane.GetCaretPosition()));
  // The caret comes packed, row in the high 16 bits and column in the low 16. Row 12, column 5 is
  // 0x000C0005 and splits back into 12 and 5.
  record.caretRow = static_cast<i16>(caret >> 16);
  record.caretColumn = static_cast<i16>(caret & 0xFFFF);
  showRecentFiles();
}

void Desktop::restoreRecent(EditorFrame& frame) {
  EditorPaneModel& pane = frame.editor().editor();
  if (pane.IsUntitled()) return;
  const int at = FindRecentFile(pane.GetFileName());
  if (at < 0) return;
  const RecentFileRecord record = GetRecentFileRecord(at);
  // A width of 0 marks an entry without a saved place. A maximised frame is left alone, as moving
  // it would take it out of step with its state.
  if (record.width != 0 && !frame.isMaximized()) PlaceFitted(&frame, QRect(record.x, record.y, record.width, record.height));
  pane.VScroll(kScrollThumbPosition, record.topRow);
  u32 screen = static_cast<u32>(PackPosition(record.caretRow, record.caretColumn));
  // The record holds a screen row and column, so they are packed again and turned into a position
  // in the text before the caret moves.
  pane.SetCaretPosition(pane.FromScreenPosition(screen, true));
  // An open file is not offered as a recent one; rememberClosed adds it again when its editor
  // closes.
  RemoveRecentFile(at);
  showRecentFiles();
}

void Desktop::lastEditorClosed() {
  // When the whole program is closing, the steps below are left out: the destructor releases the
  // debugger and the windows itself.
  if (window_ == nullptr || closeAccepted_) return;
  if (app_.state().debug != DebugState::kIdle || debug_->debugger().session() != nullptr) {
    // A failure to end the session is reported and goes no further, so the message window still
    // closes and the commands are still updated.
    try {
      debug_->endSession();
    } catch (...) {
      ReportCurrentException();
    }
  }
  if (messageFrame_ != nullptr) messageFrame_->close();
  refreshState();
  window_->updateCommands();
}

void Desktop::followEditor() {
  if (window_ == nullptr) return;
  refreshState();
  auto* frame = dynamic_cast<EditorFrame*>(window_->childArea()->currentSubWindow());
  StatusBarModel& status = app_.status();
  if (frame == nullptr) {
    // Without an editor in front there is no caret to show, so the position is emptied.
    status.SetPosition(-1);
    return;
  }
  EditorPaneModel& pane = frame->editor().editor();
  status.SetModified(pane.edit().buffer().IsModified());
  // The status bar takes the insert mode, the opposite of the pane's overwrite flag.
  status.SetEditMode(!pane.overwrite());
  status.SetPosition(static_cast<i32>(pane.ToScreenPosition(pane.GetCaretPosition())));
  frame->updateCaption();
  window_->updateCommands();
}

// ---------------------------------------------------------------- the window commands

namespace {

// The area's children that are not minimised, in their order of creation.
QList<QMdiSubWindow*> Tileable(QMdiArea* area) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder))
    if (!w->isMinimized() && w->isVisible()) windows.push_back(w);
  return windows;
}

// Splits the area into rows (horizontal tiling) or columns.
void Tile(QMdiArea* area, bool rows) {
  QList<QMdiSubWindow*> windows = Tileable(area);
  if (windows.isEmpty()) return;
  const QSize size = area->viewport()->size();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    if (rows) {
      // Each edge is worked out from the whole height, so the rounding leaves no gap. For a height
      // of 100 and 3 windows the edges are 0, 33, 66 and 100, and the heights 33, 33 and 34.
      int top = size.height() * i / n;
      w->setGeometry(0, top, size.width(), size.height() * (i + 1) / n - top);
    } else {
      int left = size.width() * i / n;
      w->setGeometry(left, 0, size.width() * (i + 1) / n - left, size.height());
    }
  }
}

// Cascades the windows that are not minimised, the lowest first, each one a
// caption's height right of and below the one before: all of one size, as
// large as the cascade lets it be in the area. A cascade that would leave
// them less than two thirds of the area starts again at the top left.
void Cascade(QMdiArea* area) {
  QList<QMdiSubWindow*> windows;
  // Stacking order runs from the lowest window up. As each one is raised in turn below, the order
  // among them stays the same.
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::StackingOrder))
    if (!w->isMinimized() && w->isVisible()) windows.push_back(w);
  if (windows.isEmpty()) return;
  const QSize size = area->viewport()->size();
  QStyleOptionTitleBar option;
  option.initFrom(windows.front());
  const int caption = windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, windows.front());
  // At least 16 pixels, which also keeps the division below away from zero when a style gives no
  // caption height.
  const int step = std::max(caption, 16);
  // The steps may use up a third of the shorter side. In an area of 900 by 600 with a step of 24
  // that is 600 / 3 / 24 = 8 steps, so 9 windows in a run.
  const int most = std::max(1, std::min(size.width(), size.height()) / 3 / step + 1);
  const int rows = std::min(static_cast<int>(windows.size()), most);
  // Leaves room for the last window of a run. With 9 rows, a step of 24 and an area of 900 by 600
  // each window is 708 by 408. In a tiny area the floor of 100 by 60 wins, and windows may reach
  // past the edge.
  const QSize each(std::max(size.width() - (rows - 1) * step, 100), std::max(size.height() - (rows - 1) * step, 60));
  for (int i = 0; i < windows.size(); ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    // The remainder starts a new run at the top left: with 9 rows, the window with index 9 is at 0
    // again.
    const int at = (i % rows) * step;
    w->setGeometry(at, at, each.width(), each.height());
    w->raise();
  }
}

}  // namespace

void Desktop::cascade() { Cascade(window_->childArea()); }
void Desktop::tileHorizontal() { Tile(window_->childArea(), true); }
void Desktop::tileVertical() { Tile(window_->childArea(), false); }

void Desktop::arrangeIcons() {
  QMdiArea* area = window_->childArea();
  int x = 0;
  const int bottom = area->viewport()->height();
  for (QMdiSubWindow* w : area->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    // Lines the minimised windows up from the left along the bottom edge, each starting where the
    // one before ends. The row does not wrap.
    w->move(x, bottom - w->height());
    x += w->width();
  }
}

// ---------------------------------------------------------------- project seam

std::vector<EditorFrameState> Desktop::EditorFrames() {
  // A snapshot for the project code, the editor used last coming first. The right and bottom edges
  // are left plus width and top plus height, as in CaptureLayout.
  std::vector<EditorFrameState> states;
  for (EditorFrame* frame : editorFrames()) {
    EditorPaneModel& pane = frame->editor().editor();
    EditorFrameState state;
    state.untitled = pane.IsUntitled();
    state.fileName = pane.GetFileName();
    const QRect normal = frame->normalPlace();
    state.left = normal.left();
    state.top = normal.top();
    state.right = normal.left() + normal.width();
    state.bottom = normal.top() + normal.height();
    state.maximised = frame->isMaximized();
    state.topRow = pane.top_line();
    state.caret = pane.ToScreenPosition(pane.GetCaretPosition());
    states.push_back(state);
  }
  return states;
}

void Desktop::OpenEditWindowAt(const RecentFileRecord& record) {
  // openEditor may already have restored a place from the recent files; the record given here is
  // applied after that and so wins.
  EditorFrame* frame = openEditor(record.fileName);
  if (frame == nullptr) return;
  if (record.width != 0) PlaceFitted(frame, QRect(record.x, record.y, record.width, record.height));
  EditorPaneModel& pane = frame->editor().editor();
  pane.VScroll(kScrollThumbPosition, record.topRow);
  u32 screen = static_cast<u32>(PackPosition(record.caretRow, record.caretColumn));
  pane.SetCaretPosition(pane.FromScreenPosition(screen, true));
}

// ---------------------------------------------------------------- commands

int Desktop::runFileDialog(QFileDialog& dialog) { return dialog.exec(); }

// Returns the chosen path in the locale's encoding, or an empty string when the dialog is
// cancelled; callers take the empty string as nothing to do. With an extension, the filter text is
// a format that takes it twice.
std::string Desktop::askFileName(bool save, const QString& title, int filterText, const std::string& extension) {
  QFileDialog dialog(window_.get(), title);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  char text[kResStringSize];
  if (extension.empty()) {
    LoadResStringInto(filterText, text, sizeof text);
  } else {
    char format[kResStringSize];
    LoadResStringInto(filterText, format, sizeof format);
    FormatInto(text, sizeof text, format, extension.c_str(), extension.c_str());
    // The extension carries its leading dot and the suffix is given without it, so the first
    // character is dropped. Qt adds the suffix to a name typed without one.
    dialog.setDefaultSuffix(Local(extension.substr(1)));
  }
  QStringList filters;
  for (const FileFilter& filter : SplitFileFilters(text)) filters.push_back(QString::fromLatin1(filter.description.c_str()));
  dialog.setNameFilters(filters);
  // The open dialog starts with its third filter (any file).
  if (!save && filters.size() >= 3) dialog.selectNameFilter(filters[2]);
  // The program's own file is free while the dialog runs.
  const int answer = WithOwnExecutableUnlocked([&] { return runFileDialog(dialog); });
  if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return LocalBytes(dialog.selectedFiles().front());
}

bool Desktop::closeAllChildren() {
  QMdiArea* area = window_->childArea();
  for (QMdiSubWindow* w : area->subWindowList()) {
    // Closing may delete the window, so a guarded pointer tells whether it is still there. One
    // that is alive and visible after close() has refused, and the rest stay open; those closed
    // before it are not brought back.
    QPointer<QMdiSubWindow> alive(w);
    w->close();
    if (alive != nullptr && alive->isVisible()) return false;
  }
  return true;
}

void Desktop::openProject(const std::string& path) {
  // The new project replaces the open one only when it loads.
  auto project = std::make_unique<TVKProject>(path);
  try {
    if (!project->Load()) throw xFileOpen(kMsgFolderOrProjectMissing, path.c_str(), __FILE__, __LINE__);
  } catch (xErr& error) {
    // The project object names the path in force; the open one stays.
    project.reset();
    if (gProject != nullptr) gProjectPath = gProject->path();
    error.Report();
    return;
  }
  // The project before is destroyed by this assignment, which is reached when the load has
  // succeeded. The settings and the title follow it.
  gProject = std::move(project);
  FormatInto(gFileLocationSettings.project, kSettingsPathSize, "%s", path.c_str());
  SetRebuildNeeded(1);
  UpdateTitle(*this, app_.status());
}

void Desktop::followSession() {
  DesktopDebugger& debugger = debug_->debugger();
  const bool active = debugger.session() != nullptr;
  // Both the stop and the state callbacks lead here, often with nothing new. The port remembers
  // whether it has begun, so the work below is done just when a session appears or goes.
  if (active == sessionPort_->begun()) return;
  EditorFrame* file = editorOf(debugger.source());
  if (!active) {
    // The watches typed meanwhile go back to the file (its watch file keeps them).
    if (file != nullptr) file->editor().editor().edit().buffer().GetDebugInfo().Assign(sessionPort_->WatchLists());
    // The windows let go of the port before it ends, so that they do not read from a finished
    // session.
    dataWindows_->attach(nullptr);
    sessionPort_->End();
    return;
  }
  // The session starts with the debug info of the source's editor, or with an empty one when no
  // editor holds that file.
  sessionPort_->Begin(file != nullptr ? file->editor().editor().edit().buffer().GetDebugInfo() : cDebugInfo());
  SessionConsole& console = debugger.session()->console();
  StdioChannel& stdio = dataWindows_->stdio();
  console.onReset = [this] { dataWindows_->programStarted(); };
  console.onText = [&stdio](std::span<const u8> text) { stdio.PutText(std::string(text.begin(), text.end())); };
  console.keySource = [&stdio](u8* key) {
    // Lives until GetChar returns, so it covers the whole wait for a key.
    StdioChannel::ServingRequest serving(stdio);
    return stdio.GetChar(key);
  };
  dataWindows_->attach(sessionPort_.get());
  // onReset was set just above, after the session was made, so the windows are told of this first
  // start directly.
  dataWindows_->programStarted();
}

void Desktop::toggleOption(i16& option, bool& stateFlag) {
  // Any value other than 0 becomes 0, and 0 becomes 1. The flag is taken from the new value, so
  // the saved setting and the state behind the check mark cannot differ.
  option = option != 0 ? 0 : 1;
  stateFlag = option != 0;
}

// The bodies run long after this returns, so they look up the current editor or pane when called
// and do nothing when there is none.
void Desktop::installCommands() {
  MainWindow& w = *window_;
  // File
  w.setCommandBody(24331, [this] { openEditor(""); });
  w.setCommandBody(24332, [this] {
    std::string file = askFileName(false, QString(), kMsgOpenFileFilter, "");
    if (!file.empty()) openEditor(file);
  });
  w.setCommandBody(24333, [this] {
    // The caption is renewed after a save that succeeded; followEditor runs in either case and
    // sets the modified flag and the commands right.
    if (EditorFrame* frame = currentEditor(); frame != nullptr && frame->editor().save()) frame->updateCaption();
    followEditor();
  });
  w.setCommandBody(24334, [this] {
    if (EditorFrame* frame = currentEditor(); frame != nullptr && frame->editor().saveAs()) frame->updateCaption();
    followEditor();
  });
  w.setCommandBody(26, [this] {
    if (EditorFrame* frame = currentEditor()) frame->close();
  });
  for (int i = 0; i < gRecentFileCapacity; ++i) {
    w.setCommandBody(kRecentFileFirstCommand + i, [this, i] {
      // The slot number is fixed but its file is read when the command runs, as the list changes
      // with each editor opened or closed. An empty name is an unused slot.
      const std::string file = GetRecentFileName(i);
      if (!file.empty()) openEditor(file);
    });
  }
  // The close is put off to the event loop, so the command's own handling is over before the
  // window starts to go.
  w.setCommandBody(24310, [this] { QTimer::singleShot(0, window_.get(), [this] { window_->close(); }); });
  // Projects
  const std::string extension = kProjectExtension;
  // Create and Save As both make a new file the project's, each remembering
  // its own folder.
  auto moveProject = [this, extension](const QString& title, std::string& folder) {
    // The title and extension are copied, but the folder is held by reference and written later.
    // It must outlive the command, so pass a global and not a local.
    return [this, extension, title, &folder] {
      std::string path = askFileName(true, title, kMsgProjectFileFilter, extension);
      // A file that cannot be written leaves the project before in force.
      if (path.empty() || gProject == nullptr || !gProject->SetProjectFile(path)) return;
      folder = GetPathDirectory(path);
      FormatInto(gFileLocationSettings.project, kSettingsPathSize, "%s", path.c_str());
      UpdateTitle(*this, app_.status());
    };
  };
  w.setCommandBody(200, moveProject(QStringLiteral("Create as..."), gProjectCreateDir));
  w.setCommandBody(201, [this, extension] {
    std::string path = askFileName(false, QStringLiteral("Select a Project"), kMsgProjectFileFilter, extension);
    if (path.empty()) return;
    gProjectOpenDir = GetPathDirectory(path);
    // Saved before the windows close, while the layout it may record still exists. If a window
    // refuses to close, the project stays open.
    if (gProject != nullptr) gProject->Save();
    if (closeAllChildren()) openProject(path);
  });
  w.setCommandBody(202, [this] {
    if (gProject != nullptr) gProject->Save();
    if (closeAllChildren()) openProject(gDefaultProjectPath);
  });
  w.setCommandBody(204, [] {
    if (gProject != nullptr) gProject->Save();
  });
  w.setCommandBody(205, moveProject(QStringLiteral("Save as..."), gProjectSaveAsDir));
  // Edit: undo and redo of the editor (a read-only one beeps), the clipboard
  // of the current pane.
  auto onEditor = [this](void (*step)(EditorWindow&)) {
    return [this, step] {
      if (EditorFrame* frame = currentEditor()) step(frame->editor());
    };
  };
  w.setCommandBody(34, onEditor([](EditorWindow& e) {
    if (e.editor().readOnly()) e.Beep();
    else e.editor().Undo();
  }));
  w.setCommandBody(35, onEditor([](EditorWindow& e) {
    if (e.editor().readOnly()) e.Beep();
    else e.editor().Redo();
  }));
  auto onPane = [this](void (PaneModel::*step)()) {
    return [this, step] {
      // Works on the active window itself, without falling back to the editor used last as
      // currentEditor does. Any text pane will do, so copying also works from the message window.
      QMdiSubWindow* current = window_->childArea()->currentSubWindow();
      auto* pane = current != nullptr ? dynamic_cast<TextPaneWidget*>(current->widget()) : nullptr;
      if (pane != nullptr) (pane->model().*step)();
    };
  };
  w.setCommandBody(31, onPane(&PaneModel::CutSelection));
  w.setCommandBody(32, onPane(&PaneModel::CopySelection));
  w.setCommandBody(33, onPane(&PaneModel::PasteClipboard));
  // Find, replace, search again and go to line in the current editor; the
  // replace loop asks through the editor window's own boxes.
  auto onEditorPane = [this](void (*step)(QWidget*, EditorPaneModel&)) {
    return [this, step] {
      if (EditorFrame* frame = currentEditor()) step(window_.get(), frame->editor().editor());
    };
  };
  w.setCommandBody(40, onEditorPane([](QWidget* parent, EditorPaneModel& pane) {
    FindDialogModel find(SearchContextOf(pane));
    if (FindDialog::Run(parent, find)) find.Run(pane);
  }));
  w.setCommandBody(41, onEditorPane([](QWidget* parent, EditorPaneModel& pane) {
    ReplaceDialogModel replace(SearchContextOf(pane));
    const DialogResult result = ReplaceDialog::Run(parent, replace);
    // Run gets the dialog's result whatever it is, unlike Find and Go to Line, which run after an
    // accepted dialog alone.
    replace.Run(pane, result);
  }));
  w.setCommandBody(42, onEditorPane([](QWidget*, EditorPaneModel& pane) { RunSearchAgain(pane); }));
  w.setCommandBody(43, onEditorPane([](QWidget* parent, EditorPaneModel& pane) {
    GotoDialogModel go;
    if (GotoDialog::Run(parent, go)) go.Run(pane);
  }));
  w.setCommandBody(103, [this] { showMessageWindow(); });
  w.setCommandBody(44, [this] { stepMessage(false); });
  w.setCommandBody(45, [this] { stepMessage(true); });
  w.setCommandBody(98, [this] { SaveOptions(*this); });
  // The watch, stdio and memory dump windows.
  // Add Watch: the dialog starts with the editor's selection (its first
  // line) or the word at its caret.
  w.setCommandBody(80, [this] {
    std::string initial;
    if (EditorFrame* frame = currentEditor()) {
      EditorPaneModel& pane = frame->editor().editor();
      initial = pane.HasSelection() ? pane.SelectionText() : pane.GetWordAt(pane.GetCaretPosition());
      // Without a line break find_first_of gives npos, and the whole text is kept; a selection of
      // "count\r\nnext" becomes "count".
      initial = initial.substr(0, initial.find_first_of("\r\n"));
    }
    dataWindows_->editWatch(window_.get(), initial);
  });
  w.setCommandBody(104, [this] { dataWindows_->showWatchWindow(); });
  w.setCommandBody(105, [this] { dataWindows_->showStdioWindow(); });
  w.setCommandBody(81, [this] { dataWindows_->updateWatches(); });
  w.setCommandBody(83, [this] { dataWindows_->runWatches(); });
  w.setCommandBody(86, [this] { dataWindows_->dumpAt(window_.get()); });
  // Window
  w.setCommandBody(24361, [this] { cascade(); });
  w.setCommandBody(99, [this] { tileHorizontal(); });
  w.setCommandBody(100, [this] { tileVertical(); });
  w.setCommandBody(102, [this] { arrangeIcons(); });
  // Options shown with a check mark.
  w.setCommandBody(124, [this] {
    toggleOption(gMainSettings.toolBarOn, app_.state().toolBarOn);
    ShowToolBar(gMainSettings.toolBarOn != 0);
  });
  w.setCommandBody(145, [this] { toggleOption(gMainSettings.show32BitRegs, app_.state().show32BitRegs); });
  w.setCommandBody(146, [this] { toggleOption(gMainSettings.verboseDisassembly, app_.state().verboseDisassembly); });
  w.setCommandBody(147, [this] { toggleOption(gMainSettings.assumeQuendleCpu, app_.state().assumeQuendleCpu); });
  w.setCommandBody(56, [] {
    gIncludeRst28 = gIncludeRst28 != 0 ? 0 : 1;
    // A pending rebuild stays pending: switching twice never clears it.
    SetRebuildNeeded(1);
    // The switch changes even without a project; there is then no project file to write it to.
    if (gProject != nullptr) gProject->WriteIncludeRst();
  });
  w.setCommandBody(58, [] {
    gIncludeBios = gIncludeBios != 0 ? 0 : 1;
    if (gProject != nullptr) gProject->WriteIncludeBios();
  });
  // Function help, the browser and printing of the current pane.
  paneCommands_ = std::make_unique<PaneCommands>(*this);
  paneCommands_->install(w);
  InstallOptionCommands(*this);
  w.setCommandBody(2009, [this] {
    QMessageBox::about(window_.get(), QStringLiteral("About"), Local(AboutText()));
  });
}

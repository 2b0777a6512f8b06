// The desktop program's windows put together: the main window over the
// application, its editor and message frames over the workspace's panes, the
// status bar following the active editor, and the bodies of the file, edit,
// window, project and option commands. Start-up and shut-down run the
// application layer's sequences with this as their port; the project reopens
// and records its editors through it.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "gui/app/desktop_startup.h"
#include "gui/shell/main_window.h"

class DataWindowSet;
class SessionDataPort;
class DebugDesktop;
class EditorFrame;
class MessageFrame;
class PaneCommands;
class ProgressBoxWindow;
class QAction;
class QFileDialog;

class Desktop : public DesktopPort, public ProjectShell {
 public:
  explicit Desktop(Application& app);
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Start-up: settings, main window, projects, the command line's files.
  void start(const DesktopCommandLine& line, const DesktopPaths& paths);

  Application& app() { return app_; }
  MainWindow* mainWindow() const { return window_.get(); }
  // Function help, the browser, printing and the preview of the current pane.
  PaneCommands& paneCommands() { return *paneCommands_; }

  // Opens a file (empty: an untitled buffer) in a new editor frame; null
  // when it cannot be opened (reported).
  EditorFrame* openEditor(const std::string& file);
  // The current editor frame, else the most recently active one; null.
  EditorFrame* currentEditor() const;
  // The editor frame of a file, compared as the buffers compare names.
  EditorFrame* editorOf(const std::string& file) const;
  // Most recently active first.
  std::vector<EditorFrame*> editorFrames() const;
  MessageFrame* messageFrame() const { return messageFrame_; }
  // The watch, stdio and memory dump windows (a debug session attaches to them).
  DataWindowSet& dataWindows() const { return *dataWindows_; }
  void showMessageWindow();
  // The compile, run and debug commands with the program's debug session.
  DebugDesktop& debug() const { return *debug_; }
  // The progress box of long commands (the program's TheProgressBox).
  ProgressBoxWindow* progressBox() const { return progress_.get(); }

  // The window commands.
  void cascade();
  void tileHorizontal();
  void tileVertical();
  void arrangeIcons();

  // DesktopPort
  int ScreenDpi() override;
  void CreateMainWindow() override;
  void PlaceMainWindow(int left, int top, int right, int bottom, bool maximised) override;
  void ShowToolBar(bool shown) override;
  // A file of the command line: its editor when one is open already (the
  // project may have reopened it), else a new one.
  void OpenEditor(const std::string& file) override;
  void ShowMessageWindow() override { showMessageWindow(); }
  void SetCaption(const std::string& caption) override;
  void CaptureLayout() override;
  bool CloseEditors() override;
  // Help/Tip of the Day, once the event loop runs (the main window shown).
  void ShowTipOfTheDay() override;

  // ProjectShell
  std::vector<EditorFrameState> EditorFrames() override;
  void OpenEditWindowAt(const RecentFileRecord& record) override;

 protected:
  // The modal run of a file dialog (tests answer it).
  virtual int runFileDialog(QFileDialog& dialog);

 private:
  void installCommands();
  void frameForEditor(EditorPaneModel& pane);
  // The windows' facts into the application state.
  void refreshState();
  // The status bar's editor fields from the current editor.
  void followEditor();
  std::string askFileName(bool save, const QString& title, int filterText, const std::string& extension);
  bool closeAllChildren();
  void openProject(const std::string& path);
  void toggleOption(i16& option, bool& stateFlag);
  // Next or Previous Message: the message window's current entry moves and
  // its editor shows it.
  void stepMessage(bool next);
  // The watch, stdio and dump windows follow the debug session: attached
  // while one runs (with the debugged file's watches), closed when it ends.
  void followSession();
  // The File menu's recent files: the list's items, the rest hidden.
  void showRecentFiles();
  // A file closed in an editor frame goes first in the recent files, with
  // the frame's place and caret.
  void rememberClosed(EditorFrame& frame);
  // A file opened again takes its place and caret from the recent files and
  // leaves the list.
  void restoreRecent(EditorFrame& frame);
  // The last editor closed (not by the program's own close): the debug
  // session ends and the message window closes.
  void lastEditorClosed();

  Application& app_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<DataWindowSet> dataWindows_;
  std::unique_ptr<SessionDataPort> sessionPort_;
  MessageFrame* messageFrame_ = nullptr;
  std::unique_ptr<ProgressBoxWindow> progress_;
  std::unique_ptr<DebugDesktop> debug_;
  QAction* recentSeparator_ = nullptr;
  // The frame the last openEditor made (set while it runs).
  EditorFrame* lastOpened_ = nullptr;
  // The main window agreed to close: its editors go with it.
  bool closeAccepted_ = false;
  std::unique_ptr<PaneCommands> paneCommands_;
};

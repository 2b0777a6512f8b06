// The desktop program's main window: a menu bar built from the command table
// (one menu per command menu, one action per command with its shortcut and
// check mark), the tool bar over the same actions, the status bar over the
// application's status model, and an area for the child windows. The
// actions take the table's enabling and check marks for the application
// state before a menu shows, around every command, before a key in the
// window is matched against the shortcuts, and soon after the shell says a
// fact they depend on changed (the focus, an editor's modified state); a
// triggered action runs its command through the application, with the body
// given for it (none: the command does nothing), when the state as it is
// then enables it.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <span>

#include "gui/app/application.h"

class QAction;
class QMdiArea;
class QToolBar;
class StatusBarWidget;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Application& app, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The body of a command (replaces the one given before).
  void setCommandBody(int id, std::function<void()> body);
  // Enables and checks every action as the table says for the state now.
  void updateCommands();
  // updateCommands once the events being handled are done (one for many
  // calls): for a fact that changes while the state cannot be read yet.
  void scheduleCommandUpdate();
  // Run before the actions take the state (the windows' facts into it).
  void setStateRefresher(std::function<void()> refresher) { refresher_ = std::move(refresher); }
  // Asked when the window is to close; false keeps it open (none: it closes).
  // A close asked while a command runs is carried out when the command ends.
  void setCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }

  QAction* action(int id) const;
  QMdiArea* childArea() const { return area_; }
  QToolBar* toolBar() const { return toolBar_; }
  StatusBarWidget* statusBarWidget() const { return statusBar_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // A key for a widget of this window: the shortcuts are matched against
  // the state as it is now.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void runCommand(int id);
  void buildToolBar();

  Application& app_;
  QMdiArea* area_;
  QToolBar* toolBar_ = nullptr;
  StatusBarWidget* statusBar_ = nullptr;
  std::map<int, QAction*> actions_;
  std::map<int, std::function<void()>> bodies_;
  std::function<bool()> closeQuery_;
  std::function<void()> refresher_;
  bool closePending_ = false;
  bool updateScheduled_ = false;
  QMetaObject::Connection focusFollower_;
};

// The tool bar's commands, left to right; 0 stands for a separator.
std::span<const int> ToolBarCommands();

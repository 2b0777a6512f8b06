// The desktop program's main window: a menu bar built from the command table
// (one menu per command menu, one action per command with its shortcut and
// check mark) over an area for the child windows. Before a menu shows and
// around every command the actions take the table's enabling and check marks
// for the application state; a triggered action runs its command through the
// application, with the body given for it (none: the command does nothing).
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>

#include "gui/app/application.h"

class QAction;
class QMdiArea;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(Application& app, QWidget* parent = nullptr);

  // The body of a command (replaces the one given before).
  void setCommandBody(int id, std::function<void()> body);
  // Enables and checks every action as the table says for the state now.
  void updateCommands();

  QAction* action(int id) const;
  QMdiArea* childArea() const { return area_; }

 private:
  void runCommand(int id);

  Application& app_;
  QMdiArea* area_;
  std::map<int, QAction*> actions_;
  std::map<int, std::function<void()>> bodies_;
};

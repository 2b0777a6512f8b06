// The desktop program without its windows: the application state, the open
// documents, and the running of commands. A command runs only when the table
// enables it; while its body runs (and waits for the link inside), the state
// says so and every command is disabled. Errors of the program's exception
// family end at the command: they are reported and the command ends.
#pragma once

#include <functional>

#include "gui/app/app_state.h"
#include "gui/app/command_table.h"
#include "gui/app/status_fields.h"
#include "gui/app/workspace.h"

class Application {
 public:
  AppState& state() { return state_; }
  const AppState& state() const { return state_; }
  Workspace& workspace() { return workspace_; }
  StatusBarModel& status() { return status_; }

  bool IsEnabled(int id) const;
  bool IsChecked(int id) const;
  // Runs body as command id when the command is enabled; false when it was
  // not run. An xErr thrown by the body is reported and ends the command.
  bool Run(int id, const std::function<void()>& body);

 private:
  AppState state_;
  Workspace workspace_;
  StatusBarModel status_;
};

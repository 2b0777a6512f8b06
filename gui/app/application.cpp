/*
 * Checks and runs commands by looking up their ids in the command table; an unknown id counts as
 * disabled and unchecked.
 */
#include "gui/app/application.h"

#include "support/scoped_value.h"
#include "support/unforeseen_failure.h"

bool Application::IsEnabled(int id) const {
  const Command* command = FindCommand(id);
  return command != nullptr && IsCommandEnabled(*command, state_);
}

bool Application::IsChecked(int id) const {
  const Command* command = FindCommand(id);
  return command != nullptr && IsCommandChecked(*command, state_);
}

bool Application::Run(int id, const std::function<void()>& body) {
  if (!IsEnabled(id)) return false;
  // Set only after the check above, which this flag would make fail.
  ScopedValue<bool> running(state_.commandRunning, true);
  try {
    body();
  } catch (...) {
    ReportCurrentException();
  }
  return true;
}

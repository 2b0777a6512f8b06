/*
 * Wraps Qt's event delivery in a catch for any exception; a delivery that threw counts as not
 * handled.
 */
#include "gui/shell/guarded_application.h"

#include "support/unforeseen_failure.h"

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  return Guard([&] { return QApplication::notify(receiver, event); });
}

bool GuardedApplication::Guard(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (...) {
    ReportCurrentException();
    return false;
  }
}

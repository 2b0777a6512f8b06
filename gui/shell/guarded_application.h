// The desktop program's Qt application: an exception that an event's handler
// leaves (one no command caught) is shown as a numbered message and the
// program goes on, instead of crossing the event loop and ending it.
#pragma once

#include <QApplication>
#include <functional>

class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;

  // The delivery's answer, or false once what it threw is shown.
  static bool Guard(const std::function<bool()>& deliver);
};

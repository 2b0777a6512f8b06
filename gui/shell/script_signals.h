// While a desktop script runs, SIGINT, SIGTERM and SIGHUP reach the event
// loop as a call instead of ending the process: the script can end as the
// window's close does. The old handlers come back with the object.
#pragma once

#include <QObject>
#include <csignal>
#include <functional>
#include <iterator>

class QSocketNotifier;

class ScriptStopSignals : public QObject {
 public:
  // stopped gets the signal's number, on the event loop's thread.
  explicit ScriptStopSignals(std::function<void(int)> stopped);
  ~ScriptStopSignals() override;
  ScriptStopSignals(const ScriptStopSignals&) = delete;
  ScriptStopSignals& operator=(const ScriptStopSignals&) = delete;

  static const char* Name(int signal);

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  std::function<void(int)> stopped_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction saved_[std::size(kSignals)] = {};
};

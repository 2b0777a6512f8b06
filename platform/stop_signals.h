// SIGINT, SIGTERM and SIGHUP (and any others the watch is given) end a
// command (of the stage tool, the desktop program) instead of the process, so
// that it can say what stopped it and remove its scratch folder. While a watch lives the signals are blocked in
// the calling thread and every thread it starts afterwards, and taken by a
// thread of the watch, which notes the first one and calls the hook (on that
// thread). Its end wakes that thread at once.
#pragma once

#include <atomic>
#include <csignal>
#include <functional>
#include <initializer_list>
#include <thread>

// The exit status of a program that signal N ended is this + N.
inline constexpr int kSignalStatusBase = 128;

// Block the signals a watch takes by default (SIGINT, SIGTERM, SIGHUP), or
// those and SIGQUIT, in the calling thread for good. Called first thing in a
// program that watches them, while it has one thread, they are blocked in
// every thread it ever runs: a signal that comes before its watch starts
// waits for the watch, and one that comes after its watch ended is never
// taken (the watch's end leaves them blocked), so that none ends the process
// without the word its watch says.
void BlockStopSignals();
void BlockStopAndQuitSignals();

class StopSignalWatch {
 public:
  explicit StopSignalWatch(std::function<void()> onSignal = {},
                           std::initializer_list<int> watched = {SIGINT, SIGTERM, SIGHUP});
  ~StopSignalWatch();
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;

  // The signal taken, 0 while none came.
  int signal() const { return signal_; }
  // Its name: SIGINT, SIGTERM, SIGHUP, SIGQUIT.
  const char* name() const;

 private:
  void Watch();
  void Take(int taken);

  std::function<void()> onSignal_;
  sigset_t set_{};
  sigset_t saved_{};
  std::atomic<int> signal_{0};
  std::atomic<bool> ending_{false};
  // The signals as a descriptor, and the one that wakes the watch at its end
  // (-1 when they could not be made).
  int signalFd_ = -1;
  int wakeFd_ = -1;
  std::thread thread_;
};

#include "platform/stop_signals.h"

#include <pthread.h>

#include <ctime>

namespace {
constexpr long kWatchSliceNs = 50'000'000;
}  // namespace

StopSignalWatch::StopSignalWatch(std::function<void()> onSignal, std::initializer_list<int> watched)
    : onSignal_(std::move(onSignal)) {
  sigemptyset(&set_);
  // Blocked, a signal is taken even when the process was started with it
  // ignored (as a shell starts a background job).
  for (int s : watched) sigaddset(&set_, s);
  pthread_sigmask(SIG_BLOCK, &set_, &saved_);
  thread_ = std::thread([this] { Watch(); });
}

StopSignalWatch::~StopSignalWatch() {
  ending_ = true;
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void StopSignalWatch::Watch() {
  const timespec slice{0, kWatchSliceNs};
  while (!ending_) {
    const int taken = sigtimedwait(&set_, nullptr, &slice);
    if (taken <= 0) continue;
    int none = 0;
    if (signal_.compare_exchange_strong(none, taken) && onSignal_) onSignal_();
  }
}

const char* StopSignalWatch::name() const {
  switch (signal_) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGQUIT:
      return "SIGQUIT";
    default:
      return "SIGHUP";
  }
}

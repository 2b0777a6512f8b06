#include "platform/stop_signals.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {
// Without the descriptors (none left) the watch looks for its end this often.
constexpr long kWatchSliceNs = 50'000'000;
void BlockSignals(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : signals) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace

void BlockStopSignals() { BlockSignals({SIGINT, SIGTERM, SIGHUP}); }
void BlockStopAndQuitSignals() { BlockSignals({SIGINT, SIGTERM, SIGHUP, SIGQUIT}); }

StopSignalWatch::StopSignalWatch(std::function<void()> onSignal, std::initializer_list<int> watched)
    : onSignal_(std::move(onSignal)) {
  sigemptyset(&set_);
  // Blocked, a signal is taken even when the process was started with it
  // ignored (as a shell starts a background job).
  for (int s : watched) sigaddset(&set_, s);
  pthread_sigmask(SIG_BLOCK, &set_, &saved_);
  signalFd_ = signalfd(-1, &set_, SFD_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_CLOEXEC);
  thread_ = std::thread([this] { Watch(); });
}

StopSignalWatch::~StopSignalWatch() {
  ending_ = true;
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    // The counter cannot overflow from one write: the watch wakes at once.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
  }
  thread_.join();
  if (signalFd_ >= 0) close(signalFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

void StopSignalWatch::Take(int taken) {
  int none = 0;
  if (signal_.compare_exchange_strong(none, taken) && onSignal_) onSignal_();
}

void StopSignalWatch::Watch() {
  if (signalFd_ < 0 || wakeFd_ < 0) {
    const timespec slice{0, kWatchSliceNs};
    while (!ending_) {
      const int taken = sigtimedwait(&set_, nullptr, &slice);
      if (taken > 0) Take(taken);
    }
    return;
  }
  pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  while (!ending_) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((fds[0].revents & POLLIN) == 0) continue;
    signalfd_siginfo info{};
    if (read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info) && info.ssi_signo > 0)
      Take(static_cast<int>(info.ssi_signo));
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

/*
 * Turns stop signals into calls on the event loop. The handler writes the signal's number as one
 * byte to a pipe, and a notifier on the read end reads until the pipe is empty, passing each
 * number to stopped_.
 */
#include "gui/shell/script_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// The pipe the handler writes the signal's number to: only a write is safe
// in a handler.
int gSignalPipe[2] = {-1, -1};

extern "C" void WriteSignalToPipe(int signal) {
  // write may change errno, which the code the signal interrupted may be about to read, so it is
  // put back.
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  if (gSignalPipe[1] >= 0) static_cast<void>(::write(gSignalPipe[1], &number, 1));
  errno = saved;
}

}  // namespace

ScriptStopSignals::ScriptStopSignals(std::function<void(int)> stopped) : stopped_(std::move(stopped)) {
  // Without a pipe notifier_ stays null: no handler is installed and the destructor has nothing to
  // undo.
  if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    unsigned char number = 0;
    while (::read(gSignalPipe[0], &number, 1) == 1) stopped_(number);
  });
  struct sigaction action = {};
  action.sa_handler = WriteSignalToPipe;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &saved_[i]);
}

ScriptStopSignals::~ScriptStopSignals() {
  if (notifier_ == nullptr) return;
  // The old handlers return before the pipe closes, so no later signal writes to a closed
  // descriptor.
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  delete notifier_;
  for (int& fd : gSignalPipe) {
    ::close(fd);
    fd = -1;
  }
}

const char* ScriptStopSignals::Name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "SIGHUP";
  }
}

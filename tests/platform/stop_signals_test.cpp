#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

// Each case runs in a child process of its own, where the watch's thread is
// the only other one: a signal sent to the process can go nowhere else.
// Returns the child's exit status (0: every check held; else the number of
// the first check that failed).
int InChild(int (*body)()) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool Blocked(int signal) {
  sigset_t now;
  pthread_sigmask(SIG_BLOCK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

// A signal sent to the process is noted and named, and the hook runs once,
// on the watch's thread.
struct SignalCase {
  int sent;
  const char* name;
};

const SignalCase* gCase = nullptr;

int TakesTheFirstSignal() {
  const SignalCase& c = *gCase;
  std::promise<std::thread::id> hooked;
  std::future<std::thread::id> hookThread = hooked.get_future();
  int calls = 0;
  {
    StopSignalWatch watch([&] {
      if (++calls == 1) hooked.set_value(std::this_thread::get_id());
    }, {SIGINT, SIGTERM, SIGHUP, SIGQUIT});
    kill(getpid(), c.sent);
    if (hookThread.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return 1;
    if (hookThread.get() == std::this_thread::get_id()) return 2;
    if (watch.signal() != c.sent) return 3;
    if (std::string(watch.name()) != c.name) return 4;
  }
  // The signal was taken by the watch, not left pending for the process.
  if (calls != 1) return 5;
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, c.sent) == 1 ? 6 : 0;
}

TEST(StopSignalWatch, NotesTheFirstSignalAndCallsTheHookOnce) {
  const SignalCase cases[] = {
      {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}
  };
  for (const SignalCase& c : cases) {
    gCase = &c;
    EXPECT_EQ(InChild(TakesTheFirstSignal), 0) << c.name;
  }
}

// The signals are blocked while the watch lives and unblocked after it,
// whether one came or not; a watch of its own signals leaves the others alone.
int RestoresTheMask() {
  if (Blocked(SIGTERM) || Blocked(SIGUSR1)) return 1;
  {
    StopSignalWatch watch({}, {SIGTERM});
    if (!Blocked(SIGTERM) || Blocked(SIGUSR1)) return 2;
    if (watch.signal() != 0) return 3;
  }
  if (Blocked(SIGTERM)) return 4;
  {
    StopSignalWatch watch;
    if (!Blocked(SIGINT) || !Blocked(SIGHUP)) return 5;
  }
  // Two in a row: each ends at once and the next takes over.
  for (int i = 0; i < 2; ++i) {
    std::promise<void> hooked;
    std::future<void> done = hooked.get_future();
    StopSignalWatch watch([&] { hooked.set_value(); }, {SIGTERM});
    kill(getpid(), SIGTERM);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return 6;
    if (watch.signal() != SIGTERM) return 7;
  }
  return Blocked(SIGINT) || Blocked(SIGTERM) ? 8 : 0;
}

TEST(StopSignalWatch, BlocksItsSignalsOnlyWhileItLives) { EXPECT_EQ(InChild(RestoresTheMask), 0); }

}  // namespace

// A link host without a window system: its own task queue, run by whoever
// waits. With a test clock, time stands still until a wait has nothing to run:
// then the clock jumps to the next scheduled task or to the wait's deadline, so
// time-outs and resends are exact and cost no real time.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "link/link_host.h"

class HeadlessHost : public LinkHost {
 public:
  enum class Clock { kReal, kTest };
  explicit HeadlessHost(Clock clock = Clock::kReal);

  i64 NowMs() override;
  void Post(const void* owner, std::function<void()> task) override;
  void Pump(i64 deadlineMs) override;
  void Discard(const void* owner) override;
  bool QuitRequested() override;

  // Queues task to run once the clock reaches atMs (a test peer's late answer).
  void PostAt(const void* owner, i64 atMs, std::function<void()> task);
  void RequestQuit();
  // Runs queued tasks until none is due (tests: let the link settle).
  void RunPending();

 private:
  struct Task {
    i64 due;
    u64 order;
    const void* owner;
    std::function<void()> run;
  };
  bool TakeDue(i64 now, Task& task);

  Clock clock_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  u64 nextOrder_ = 0;
  i64 testNow_ = 0;
  i64 realEpoch_;
  bool quit_ = false;
};

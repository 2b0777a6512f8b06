/*
 * Runs a link's tasks on whichever thread pumps, by a real clock or a simulated one. Posted tasks
 * wait in one queue under mutex_, and Pump and RunPending take due ones out through TakeDue. Both
 * clocks start at zero, so a task posted for time 0 is due at once.
 */
#include "link/headless_host.h"

#include <algorithm>
#include <chrono>

namespace {

i64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

HeadlessHost::HeadlessHost(Clock clock) : clock_(clock), realEpoch_(SteadyMs()) {}

i64 HeadlessHost::NowMs() {
  if (clock_ == Clock::kReal) return SteadyMs() - realEpoch_;
  std::lock_guard lock(mutex_);
  return testNow_;
}

void HeadlessHost::Post(const void* owner, std::function<void()> task) { PostAt(owner, 0, std::move(task)); }

void HeadlessHost::PostAt(const void* owner, i64 atMs, std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back({atMs, nextOrder_++, owner, std::move(task)});
  }
  wake_.notify_all();
}

// The earliest due task, first posted first.
bool HeadlessHost::TakeDue(i64 now, Task& task) {
  // The caller holds mutex_. The queue is unsorted, so all of it is scanned.
  auto best = tasks_.end();
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->due > now) continue;
    if (best == tasks_.end() || it->due < best->due || (it->due == best->due && it->order < best->order)) best = it;
  }
  if (best == tasks_.end()) return false;
  task = std::move(*best);
  tasks_.erase(best);
  return true;
}

void HeadlessHost::Pump(i64 deadlineMs) {
  Task task;
  {
    std::unique_lock lock(mutex_);
    if (clock_ == Clock::kTest) {
      if (!TakeDue(testNow_, task)) {
        // Nothing to do now: time moves on to the next task or the deadline.
        i64 next = deadlineMs;
        for (const Task& t : tasks_) next = std::min(next, t.due);
        // The max keeps time from running back when the deadline has passed. At 100 with deadline
        // 500, a task due at 250 moves the clock to 250 and runs; without one it moves to 500.
        testNow_ = std::max(testNow_, next);
        if (!TakeDue(testNow_, task)) return;
      }
    } else {
      while (!TakeDue(SteadyMs() - realEpoch_, task)) {
        const i64 now = SteadyMs() - realEpoch_;
        if (now >= deadlineMs) return;
        i64 until = deadlineMs;
        for (const Task& t : tasks_) until = std::min(until, t.due);
        // Waiting releases the mutex so other threads can post. The 1 ms floor covers a task that
        // came due since TakeDue looked.
        wake_.wait_for(lock, std::chrono::milliseconds(std::max<i64>(until - now, 1)));
      }
    }
  }
  // Run unlocked, because a task may post or pump again and the mutex is not recursive.
  task.run();
}

void HeadlessHost::RunPending() {
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mutex_);
      const i64 now = clock_ == Clock::kTest ? testNow_ : SteadyMs() - realEpoch_;
      if (!TakeDue(now, task)) return;
    }
    task.run();
  }
}

void HeadlessHost::Discard(const void* owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(tasks_, [owner](const Task& t) { return t.owner == owner; });
}

bool HeadlessHost::QuitRequested() {
  std::lock_guard lock(mutex_);
  return quit_;
}

void HeadlessHost::RequestQuit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

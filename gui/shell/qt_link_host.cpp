/*
 * Carries tasks from any thread into the Qt event loop and lets the main thread wait for them in
 * nested loops. Post stamps a task with its owner's discard count; Discard raises the count, so a
 * stale task is dropped when its turn comes.
 */
#include "gui/shell/qt_link_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>


QtLinkHost::QtLinkHost() : alive_(std::make_shared<bool>(true)) { clock_.start(); }

QtLinkHost::~QtLinkHost() { *alive_ = false; }

i64 QtLinkHost::NowMs() { return clock_.elapsed(); }

void QtLinkHost::Post(const void* owner, std::function<void()> task) {
  u64 discards = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    discards = discards_[owner];
  }
  std::weak_ptr<bool> alive = alive_;
  QMetaObject::invokeMethod(
      this,
      [this, alive, owner, discards, task = std::move(task)] {
        if (alive.expired()) return;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (discards_[owner] != discards) return;
        }
        // Runs outside the lock, since the task may itself call Post or Discard, which take the
        // same non-recursive mutex.
        task();
        Ran();
      },
      Qt::QueuedConnection);
}

void QtLinkHost::Ran() {
  for (QEventLoop* loop : waiting_) loop->quit();
}

void QtLinkHost::Pump(i64 deadlineMs) {
  if (quit_) return;
  const i64 left = deadlineMs - NowMs();
  QEventLoop loop;
  waiting_.push_back(&loop);
  // Tasks already queued run first; the wait ends after the first of them.
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // A deadline already past gives 0 ms, and one wait lasts at most a minute: 90000 ms left becomes
  // 60000.
  timer.start(static_cast<int>(std::clamp<i64>(left, 0, 60000)));
  loop.exec();
  waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &loop));
}

void QtLinkHost::Discard(const void* owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++discards_[owner];
}

bool QtLinkHost::QuitRequested() { return quit_; }

void QtLinkHost::RequestQuit() {
  quit_ = true;
  for (QEventLoop* loop : waiting_) loop->quit();
}

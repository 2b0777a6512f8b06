// The link's main-thread host in the desktop program: a task posted from any
// thread runs as a queued call in the Qt event loop, and a wait for the link
// (Pump) runs a nested event loop that ends when a posted task has run or the
// deadline has come. Windows repaint and frames are handled while a command
// waits for the board.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "link/link_host.h"

class QEventLoop;

class QtLinkHost : public QObject, public LinkHost {
 public:
  QtLinkHost();
  ~QtLinkHost() override;

  i64 NowMs() override;
  void Post(const void* owner, std::function<void()> task) override;
  void Pump(i64 deadlineMs) override;
  void Discard(const void* owner) override;
  bool QuitRequested() override;

  // Every wait of the link ends (the program is closing).
  void RequestQuit();

 private:
  void Ran();

  QElapsedTimer clock_;
  std::mutex mutex_;
  // The discards of each owner so far: a task posted before one is dropped.
  std::map<const void*, u64> discards_;
  // The running waits, innermost last: a posted task that has run ends them
  // all (an outer wait's task may have run inside an inner one).
  std::vector<QEventLoop*> waiting_;
  bool quit_ = false;
  // Set while the host exists: queued calls after its end do nothing.
  std::shared_ptr<bool> alive_;
};

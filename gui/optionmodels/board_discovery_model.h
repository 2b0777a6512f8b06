// The board discovery dialog's model: every 100 ms tick takes the boards that
// answered the link's discovery, each listed once, for 50 ticks in all; a
// board chosen from the list gives its address, name and port to the
// communications options. No board by the last tick is an error (5149).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/discovery.h"

// Where the replies come from: the link's discovery, or a test's.
class BoardFinder {
 public:
  virtual ~BoardFinder() = default;
  virtual int Start() = 0;  // a link code, 0 when started
  virtual int Poll(BoardReply& reply, bool& got) = 0;
};

// The link's discovery to a broadcast address and discovery port.
class LinkBoardFinder final : public BoardFinder {
 public:
  LinkBoardFinder(LinkHost& host, std::string broadcastAddress, u16 port);
  int Start() override;
  int Poll(BoardReply& reply, bool& got) override;

 private:
  Discovery discovery_;
  std::string address_;
  u16 port_;
};

class BoardDiscoveryModel {
 public:
  static constexpr int kTickMs = 100;
  static constexpr int kTicks = 50;

  explicit BoardDiscoveryModel(BoardFinder& finder) : finder_(finder) {}

  // Starts the discovery; the link code of a failure, else 0.
  int Start();
  enum class TickResult { kListening, kDone, kNoBoard, kFailed };
  // One tick: every waiting reply of a board not listed yet joins the list. A
  // board that answers again is skipped and the others are still listened to
  // until the last tick.
  TickResult Tick();
  int failure() const { return failure_; }  // the link code after kFailed

  const std::vector<BoardReply>& boards() const { return boards_; }
  bool selectEnabled() const { return !boards_.empty(); }
  // Chooses a listed board; false for no such row.
  bool Choose(int row);
  const BoardReply* chosen() const { return chosen_ < 0 ? nullptr : &boards_[static_cast<std::size_t>(chosen_)]; }

  // The columns as the list shows them.
  static std::vector<std::string> Columns();
  static std::vector<std::string> Row(const BoardReply& board);

 private:
  BoardFinder& finder_;
  std::vector<BoardReply> boards_;
  int ticks_ = 0;
  int chosen_ = -1;
  int failure_ = 0;
};

/*
 * Gathers the replies of a board discovery into one list over a bounded run of timer ticks. Start
 * opens the discovery and is called first; each Tick then drains the finder and tells the caller
 * whether to keep ticking. Choose picks a row of the list so far.
 */
#include "gui/optionmodels/board_discovery_model.h"

LinkBoardFinder::LinkBoardFinder(LinkHost& host, std::string broadcastAddress, u16 port)
    : discovery_(host), address_(std::move(broadcastAddress)), port_(port) {}

int LinkBoardFinder::Start() { return discovery_.Start(port_, address_); }

int LinkBoardFinder::Poll(BoardReply& reply, bool& got) { return discovery_.Poll(reply, got); }

int BoardDiscoveryModel::Start() {
  failure_ = finder_.Start();
  return failure_;
}

BoardDiscoveryModel::TickResult BoardDiscoveryModel::Tick() {
  if (ticks_ >= kTicks) return boards_.empty() ? TickResult::kNoBoard : TickResult::kDone;
  ++ticks_;
  // Several boards can answer between two ticks, so polling goes on until nothing waits. A failing
  // poll keeps the boards listed before it.
  for (;;) {
    BoardReply reply;
    bool got = false;
    if (int code = finder_.Poll(reply, got); code != 0) {
      failure_ = code;
      return TickResult::kFailed;
    }
    if (!got) break;
    bool listed = false;
    for (const BoardReply& b : boards_) listed = listed || b.address == reply.address;
    if (!listed) boards_.push_back(reply);
  }
  if (ticks_ < kTicks) return TickResult::kListening;
  return boards_.empty() ? TickResult::kNoBoard : TickResult::kDone;
}

bool BoardDiscoveryModel::Choose(int row) {
  // A refused row leaves the earlier choice standing. boards_ only grows, so a chosen index stays
  // valid.
  if (row < 0 || row >= static_cast<int>(boards_.size())) return false;
  chosen_ = row;
  return true;
}

std::vector<std::string> BoardDiscoveryModel::Columns() {
  return {"Name", "IP Address", "Control Port", "Status", "MAC Address"};
}

std::vector<std::string> BoardDiscoveryModel::Row(const BoardReply& board) {
  return {board.name, board.address, board.port, board.status, board.mac};
}

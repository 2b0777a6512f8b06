// A relay between a loader and a board that spoils one chosen frame: the K-th
// frame in one direction is dropped, sent twice, sent with a byte changed,
// held back for a while (with everything after it in that direction, as a
// slow line keeps the order), or held back until the next frame in its
// direction has passed (the two swapped); everything else passes as it came. Over a pseudo-terminal (the loader opens
// the relay's own terminal, the relay the board's) frames are counted after
// the loader's first framed system poll, which ends the raw cold loader and
// pilot BIOS exchange (a reset cue outside a frame begins such an exchange
// again: a load again, not counted); over TCP (the loader connects to the relay's loopback port,
// the relay to the board's) from the first frame of each connection.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/types.h"

enum class RelayFault { kDrop, kDouble, kCorrupt, kDelay, kReorder };
enum class RelayDirection { kToBoard, kToLoader };

struct RelayPlan {
  RelayFault fault = RelayFault::kDrop;
  RelayDirection direction = RelayDirection::kToLoader;
  int frame = 1;  // K, from 1; 0 spoils nothing
  // kDelay: how long the frame is held back; kReorder: how long it waits for
  // a frame to pass it before it goes anyway.
  int delayMs = 0;
  // When set, K counts only the frames of this (type, subtype): a frame
  // chosen by what it is, wherever timing puts it among the others.
  std::optional<std::pair<u8, u8>> kind;
};

const char* RelayFaultName(RelayFault fault);

// The plan that spoils the frame that came K-th in a direction of an
// undisturbed session (kinds: the kinds of that direction's frames), chosen by
// its kind and its place among the frames of that kind.
RelayPlan PlanForKindOf(RelayFault fault, RelayDirection direction, const std::vector<std::pair<u8, u8>>& kinds,
                        int k, int delayMs = 0);

// The frames a sweep spoils, K from `from` to `count`: six spread over them
// and the last two; every Nth with VEK_FAULT_EVERY_FRAME=N (1: every one,
// the whole sweep run by hand); frame K alone with VEK_FAULT_ONLY_FRAME=K (a
// case of the sweep looked at again). VEK_FAULT_SHARD=I/N keeps the frames K
// with K mod N = I, so that N processes share a case.
std::set<int> FramesToSpoil(int from, int count);

// VEK_FAULT_EVERY_KIND=1: a sweep takes every fault at each frame it spoils.
bool EveryFaultAtEachFrame();

class FaultRelay {
 public:
  // Relays between a new pseudo-terminal and the board's at boardPty.
  static std::unique_ptr<FaultRelay> OverPty(const std::string& boardPty, RelayPlan plan);
  // Relays between a new loopback port and the board's TCP port.
  static std::unique_ptr<FaultRelay> OverTcp(u16 boardPort, RelayPlan plan);
  ~FaultRelay();
  FaultRelay(const FaultRelay&) = delete;
  FaultRelay& operator=(const FaultRelay&) = delete;

  // Where the loader goes: the terminal's path, or "127.0.0.1:PORT".
  const std::string& LoaderEnd() const { return loaderEnd_; }
  // True once the K-th frame came by and was spoilt.
  bool Spoilt() const { return spoilt_; }
  // Frames that came by in the direction (since the last TCP connection).
  int Counted(RelayDirection direction) const { return counted_[static_cast<int>(direction)]; }
  // When each of them came, in ms of the steady clock.
  std::vector<i64> Times(RelayDirection direction) const;
  // The (type, subtype) of each of them.
  std::vector<std::pair<u8, u8>> Kinds(RelayDirection direction) const;

 private:
  class Stream;
  FaultRelay(RelayPlan plan, bool serial) : plan_(plan), serial_(serial) {}
  void Serve();
  // Relays what there is to read; false when the stream ended.
  bool Pass(Stream& from, int to, RelayDirection direction);
  // Sends bytes on, after any held back in their direction.
  void Forward(int to, RelayDirection direction, std::vector<u8> bytes);
  // Sends what was held back once its time has come; the time to wait for
  // that (or -1).
  int ReleaseHeld(int loader, int board);

  RelayPlan plan_;
  bool serial_;
  std::string loaderEnd_;
  std::string boardPty_;
  u16 boardPort_ = 0;
  int loaderFd_ = -1;  // the terminal's master, or the listening socket
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<bool> spoilt_{false};
  bool counting_ = false;
  std::vector<u8> rawTail_;  // the last bytes to the board before counting
  std::atomic<int> counted_[2] = {0, 0};
  int countedOfKind_[2] = {0, 0};  // of the plan's kind, when it names one
  // kDelay: bytes held back in a direction, and until when.
  std::vector<u8> held_[2];
  i64 heldUntil_[2] = {0, 0};
  // kReorder: the frame held back until the next one in its direction has
  // passed, and until when it waits for that at most.
  std::vector<u8> overtaken_[2];
  i64 overtakenUntil_[2] = {0, 0};
  mutable std::mutex timesMutex_;
  std::vector<i64> times_[2];
  std::vector<std::pair<u8, u8>> kinds_[2];
  std::thread thread_;
};

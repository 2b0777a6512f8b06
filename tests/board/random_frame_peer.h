// A hostile TCP peer for the simulated board: it answers the challenge and
// then sends well-formed frames of any kind, with random data or with data
// shaped like the requests the board knows, while it takes whatever the board
// sends. Loopback only, bounded in frames and in time.
#pragma once

#include <vector>

#include "platform/types.h"
#include "tests/board/board_peer.h"

// The frames of one seed: the same seed gives the same frames.
std::vector<Packet> RandomFrames(u32 seed, int count);

struct PeerSession {
  bool challenged = false;  // the board sent its challenge
  int sent = 0;             // frames sent before the board closed or the time ran out
  int received = 0;         // good frames the board sent
};

// Connects to the board's loopback port, answers the challenge (any 16 bytes)
// and sends the frames, draining the board's frames as it goes; then closes.
// At most limitMs in all.
PeerSession SendFrames(u16 port, const std::vector<Packet>& frames, int limitMs);

// The board's end of a TCP connection. The board opens with the challenge
// (1,63) [mode][16 random bytes]; the first packet of the peer must be the
// answer (1,62). Mode 0 (no pass phrase) takes any answer; mode 1 takes only
// the one the verifier accepts. A wrong answer, another packet first or a bad
// frame ends the session: the board says why with a (0,63) text, and the
// connection closes. After the challenge every packet goes to the board.
// Only the answered peer may hold the board: a board serves one link at a time,
// and a peer that never answers keeps no one else out.
#pragma once

#include <array>
#include <functional>
#include <span>

#include "link/challenge.h"
#include "link/frame.h"
#include "platform/types.h"
#include "sim/board.h"

using Challenge = std::array<u8, kChallengeSize>;
// True when answer is the right answer to challenge.
using ChallengeVerifier = std::function<bool(const Challenge& challenge, std::span<const u8> answer)>;

// Accepts the answer that proves the pass phrase of this digest; only the
// digest is kept.
ChallengeVerifier PassPhraseVerifier(const Md5Digest& passDigest);

class BoardTcpSession {
 public:
  using Writer = std::function<void(std::span<const u8>)>;

  // An empty verifier: no pass phrase (mode 0).
  BoardTcpSession(Board& board, Writer writer, ChallengeVerifier verifier, const Challenge& challenge)
      : board_(board), writer_(std::move(writer)), verifier_(std::move(verifier)), challenge_(challenge) {}

  // Called when the peer has answered the challenge, before its next packet
  // reaches the board; false turns the peer away (another holds the board).
  void SetOnAnswered(std::function<bool()> onAnswered) { onAnswered_ = std::move(onAnswered); }
  // Sends the challenge.
  void Begin();
  // Bytes from the peer; false when the session has ended.
  bool Receive(std::span<const u8> bytes);
  bool answered() const { return answered_; }
  void SendPacket(u8 type, u8 subtype, std::span<const u8> data);
  // Ends the session with a text for the peer.
  void Refuse(const char* text);

 private:
  Board& board_;
  Writer writer_;
  ChallengeVerifier verifier_;
  Challenge challenge_;
  FrameDecoder decoder_{FrameKind::kTcp};
  std::function<bool()> onAnswered_;
  bool answered_ = false;
  bool over_ = false;
};

/*
 * Runs the board's half of a TCP link: Begin sends the challenge, and Receive feeds bytes to the
 * frame decoder until a frame is whole. answered_ splits its path: before it is set a frame must
 * be the answer, after it frames go to the board. Refuse sets over_, and from then on Receive
 * returns false and takes no more bytes.
 */
#include "sim/board_tcp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "link/packets.h"

ChallengeVerifier PassPhraseVerifier(const Md5Digest& passDigest) {
  return [passDigest](const Challenge& challenge, std::span<const u8> answer) {
    if (answer.size() != kMd5Size) return false;
    Md5Digest given{};
    std::copy(answer.begin(), answer.end(), given.begin());
    return DigestsEqual(ChallengeResponse(challenge, passDigest), given);
  };
}

void BoardTcpSession::SendPacket(u8 type, u8 subtype, std::span<const u8> data) {
  std::vector<u8> frame;
  if (BuildFrame(FrameKind::kTcp, type, subtype, data, frame) == 0) writer_(frame);
}

void BoardTcpSession::Begin() {
  std::vector<u8> data = {verifier_ ? kChallengeModePassPhrase : kChallengeModeOpen};
  data.insert(data.end(), challenge_.begin(), challenge_.end());
  SendPacket(kDebugPacket, kDbgChallenge, data);
}

// The text goes out after two zero bytes and its length, low byte first and with the closing zero
// counted: "challenge not answered" is 23 bytes, so 0x17, 0x00.
void BoardTcpSession::Refuse(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  std::vector<u8> data = {0, 0, static_cast<u8>(size), static_cast<u8>(size >> 8)};
  data.insert(data.end(), text, text + size);
  SendPacket(kSystemPacket, kSysTargetText, data);
  over_ = true;
}

bool BoardTcpSession::Receive(std::span<const u8> bytes) {
  for (u8 byte : bytes) {
    if (over_) return false;
    FrameEvent event = decoder_.Push(byte);
    // Over TCP a bad frame leaves the stream without a way back in step: the
    // link closes at once, before any byte after it (the peer may be waiting).
    if (event == FrameEvent::kBad || decoder_.BadFramePending()) {
      Refuse("a damaged frame came: the link is closed");
      return false;
    }
    if (event == FrameEvent::kNone) continue;
    const DecodedFrame& frame = decoder_.Frame();
    std::vector<u8> data(frame.data.begin(), frame.data.end());
    if (answered_) {
      board_.HandlePacket(frame.Type(), frame.Subtype(), data);
      continue;
    }
    bool isAnswer = frame.Type() == kDebugPacket && frame.SubtypeNumber() == kDbgChallengeAnswer &&
                    data.size() == kChallengeAnswerSize;
    if (!isAnswer || (verifier_ && !verifier_(challenge_, data))) {
      Refuse("challenge not answered");
      return false;
    }
    // Set before the callback runs, so a peer turned away here counts as answered and is not
    // refused again by the server's timeout.
    answered_ = true;
    if (onAnswered_ && !onAnswered_()) {
      Refuse("the board serves another link");
      return false;
    }
  }
  return !over_;
}

// The challenge a network board sends right after the TCP connection is made,
// and its answer. Only digests travel or are kept: the pass phrase itself is
// turned into its MD5 digest at once and its bytes are wiped.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "link/md5.h"
#include "platform/types.h"

// The challenge packet's data: the answer mode, then the challenge bytes.
constexpr std::size_t kChallengeSize = 16;
constexpr std::size_t kChallengeDataSize = 1 + kChallengeSize;
constexpr u8 kChallengeModeOpen = 0;        // no pass phrase: the answer is all zero
constexpr u8 kChallengeModePassPhrase = 1;  // the answer proves the pass phrase

// The digest of a pass phrase (its bytes, no terminator).
Md5Digest PassPhraseDigest(std::span<const char> passPhrase);

// The answer to a pass-phrase challenge: MD5 of the challenge followed by the
// pass phrase's digest. The board computes the same to check an answer.
Md5Digest ChallengeResponse(std::span<const u8, kChallengeSize> challenge, const Md5Digest& passDigest);

enum class ChallengeStatus {
  kAnswered,       // answer holds what to send
  kNeedPassPhrase, // mode 1 and no digest given
  kMalformed,      // not kChallengeDataSize bytes, or an unknown mode
};

// The answer to the challenge packet data. passDigest may be null for mode 0;
// for mode 1 without it the status asks for the pass phrase. answer is zero
// unless the status is kAnswered.
ChallengeStatus AnswerChallengeData(std::span<const u8> data, const Md5Digest* passDigest, Md5Digest& answer);

// Equal digests, compared in time independent of where they differ.
bool DigestsEqual(const Md5Digest& a, const Md5Digest& b);

enum class PassPhraseFile {
  kRead,
  kUnreadable,  // not a readable regular file
  kBlank,       // its first line is empty: no pass phrase to give
};

// Reads a pass phrase from the first line of a file (its line end not part of
// it) and gives its digest. The bytes read are wiped before returning. The
// digest is set only when the status is kRead.
PassPhraseFile ReadPassPhraseFile(const std::string& path, Md5Digest& digest);

/*
 * Turns pass phrases into MD5 digests and answers a board's challenge with them.
 * AnswerChallengeData checks the packet and, in pass-phrase mode, has ChallengeResponse hash the
 * challenge with the digest. Nothing is kept between calls, so the caller holds the digest.
 */
#include "link/challenge.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

Md5Digest PassPhraseDigest(std::span<const char> passPhrase) {
  return Md5(std::span<const u8>(reinterpret_cast<const u8*>(passPhrase.data()), passPhrase.size()));
}

Md5Digest ChallengeResponse(std::span<const u8, kChallengeSize> challenge, const Md5Digest& passDigest) {
  std::array<u8, kChallengeSize + kMd5Size> joined{};
  for (std::size_t i = 0; i < kChallengeSize; ++i) joined[i] = challenge[i];
  for (std::size_t i = 0; i < kMd5Size; ++i) joined[kChallengeSize + i] = passDigest[i];
  const Md5Digest answer = Md5(joined);
  WipeSecret(joined.data(), joined.size());
  return answer;
}

ChallengeStatus AnswerChallengeData(std::span<const u8> data, const Md5Digest* passDigest, Md5Digest& answer) {
  // Zeroed before the checks, so a failing path leaves zeros and mode 0 needs no further work.
  answer.fill(0);
  if (data.size() != kChallengeDataSize) return ChallengeStatus::kMalformed;
  switch (data[0]) {
    case kChallengeModeOpen:
      return ChallengeStatus::kAnswered;
    case kChallengeModePassPhrase:
      if (passDigest == nullptr) return ChallengeStatus::kNeedPassPhrase;
      // The size check above guarantees the 16 bytes that this fixed-size view takes after the
      // mode.
      answer = ChallengeResponse(data.subspan<1, kChallengeSize>(), *passDigest);
      return ChallengeStatus::kAnswered;
    default:
      return ChallengeStatus::kMalformed;
  }
}

bool DigestsEqual(const Md5Digest& a, const Md5Digest& b) {
  // Every byte is compared whatever the first difference.
  volatile u8 difference = 0;
  // One differing bit leaves the result nonzero, and volatile keeps the compiler from ending the
  // loop early.
  for (std::size_t i = 0; i < kMd5Size; ++i) difference = static_cast<u8>(difference | (a[i] ^ b[i]));
  return difference == 0;
}

PassPhraseFile ReadPassPhraseFile(const std::string& path, Md5Digest& digest) {
  // The first line goes straight into the digest through one small buffer,
  // wiped afterwards: no copy of the pass phrase outlives the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return PassPhraseFile::kUnreadable;
  struct stat st {};
  Md5Context context;
  // Asked of the open descriptor, so the answer concerns the very file being read. O_NONBLOCK
  // above keeps the open from hanging on a FIFO.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::array<char, 512> chunk{};
  bool lineEnded = false;
  std::size_t length = 0;
  while (ok && !lineEnded) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    std::size_t take = 0;
    while (take < static_cast<std::size_t>(n) && chunk[take] != '\r' && chunk[take] != '\n') ++take;
    // A line that fills the chunk goes on in the next read; one without a line end stops at the
    // end of the file.
    lineEnded = take < static_cast<std::size_t>(n);
    length += take;
    context.Update(std::span<const u8>(reinterpret_cast<const u8*>(chunk.data()), take));
  }
  WipeSecret(chunk.data(), chunk.size());
  ::close(fd);
  if (!ok) return PassPhraseFile::kUnreadable;
  if (length == 0) return PassPhraseFile::kBlank;
  digest = context.Finish();
  return PassPhraseFile::kRead;
}

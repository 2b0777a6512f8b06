#include "link/challenge.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <stdexcept>


Md5Digest Md5(std::span<const u8> bytes) {
  Md5Digest digest{};
  unsigned size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr) != 1 || size != kMd5Size) {
    throw std::runtime_error("MD5 digest unavailable");
  }
  return digest;
}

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
  answer.fill(0);
  if (data.size() != kChallengeDataSize) return ChallengeStatus::kMalformed;
  switch (data[0]) {
    case kChallengeModeOpen:
      return ChallengeStatus::kAnswered;
    case kChallengeModePassPhrase:
      if (passDigest == nullptr) return ChallengeStatus::kNeedPassPhrase;
      answer = ChallengeResponse(data.subspan<1, kChallengeSize>(), *passDigest);
      return ChallengeStatus::kAnswered;
    default:
      return ChallengeStatus::kMalformed;
  }
}

bool DigestsEqual(const Md5Digest& a, const Md5Digest& b) { return CRYPTO_memcmp(a.data(), b.data(), kMd5Size) == 0; }

bool ReadPassPhraseFile(const std::string& path, Md5Digest& digest) {
  // The first line goes straight into the digest through one small buffer,
  // wiped afterwards: no copy of the pass phrase outlives the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && context != nullptr &&
            EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) == 1;
  std::array<char, 512> chunk{};
  bool lineEnded = false;
  while (ok && !lineEnded) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    std::size_t take = 0;
    while (take < static_cast<std::size_t>(n) && chunk[take] != '\r' && chunk[take] != '\n') ++take;
    lineEnded = take < static_cast<std::size_t>(n);
    ok = EVP_DigestUpdate(context.get(), chunk.data(), take) == 1;
  }
  WipeSecret(chunk.data(), chunk.size());
  ::close(fd);
  unsigned size = 0;
  if (ok) ok = EVP_DigestFinal_ex(context.get(), digest.data(), &size) == 1 && size == kMd5Size;
  return ok;
}

void WipeSecret(void* bytes, std::size_t count) { OPENSSL_cleanse(bytes, count); }

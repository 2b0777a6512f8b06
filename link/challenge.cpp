#include "link/challenge.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

#include "platform/file_read.h"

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
  std::string bytes;
  if (ReadRegularFile(path, &bytes) != FileReadStatus::kRead) return false;
  std::size_t end = bytes.find_first_of("\r\n");
  if (end == std::string::npos) end = bytes.size();
  digest = PassPhraseDigest(std::span<const char>(bytes.data(), end));
  WipeSecret(bytes.data(), bytes.size());
  return true;
}

void WipeSecret(void* bytes, std::size_t count) { OPENSSL_cleanse(bytes, count); }

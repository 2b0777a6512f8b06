#include "link/challenge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame_test_util.h"
#include "tests/platform/temp_dir.h"

namespace {

std::vector<u8> Bytes(const Md5Digest& d) { return std::vector<u8>(d.begin(), d.end()); }

std::vector<u8> ChallengeData(u8 mode) {
  std::vector<u8> data{mode};
  for (u8 i = 0; i < kChallengeSize; ++i) data.push_back(i);
  return data;
}

TEST(Challenge, Md5KnownValues) {
  EXPECT_EQ(Bytes(Md5({})), HexBytes("d41d8cd98f00b204e9800998ecf8427e"));
  const std::string abc = "abc";
  EXPECT_EQ(Bytes(PassPhraseDigest(abc)), HexBytes("900150983cd24fb0d6963f7d28e17f72"));
  const std::string secret = "secret";
  EXPECT_EQ(Bytes(PassPhraseDigest(secret)), HexBytes("5ebe2294ecd0e0f08eab7690d2a6ee69"));
}

// The reference digests of RFC 1321's test suite: empty, one block, two
// blocks, the padding falling on and across a block end.
TEST(Challenge, Md5ReferenceSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    const std::string text = c.text;
    EXPECT_EQ(Bytes(PassPhraseDigest(text)), HexBytes(c.digest)) << text;
    // Fed in uneven pieces, the digest is the same.
    Md5Context context;
    const auto* bytes = reinterpret_cast<const u8*>(text.data());
    for (std::size_t at = 0; at < text.size(); at += 7) {
      context.Update(std::span<const u8>(bytes + at, std::min<std::size_t>(7, text.size() - at)));
    }
    EXPECT_EQ(Bytes(context.Finish()), HexBytes(c.digest)) << text;
  }
}

TEST(Challenge, AnswersEachMode) {
  const std::string secret = "secret";
  const Md5Digest digest = PassPhraseDigest(secret);
  Md5Digest answer{};

  EXPECT_EQ(AnswerChallengeData(ChallengeData(kChallengeModePassPhrase), &digest, answer), ChallengeStatus::kAnswered);
  EXPECT_EQ(Bytes(answer), HexBytes("0799194f8c3981397e0a722305e1fddf"));
  // The same challenge and pass phrase give the same answer; the board checks it that way.
  std::array<u8, kChallengeSize> challenge{};
  for (u8 i = 0; i < kChallengeSize; ++i) challenge[i] = i;
  EXPECT_TRUE(DigestsEqual(answer, ChallengeResponse(challenge, digest)));
  EXPECT_FALSE(DigestsEqual(answer, ChallengeResponse(challenge, PassPhraseDigest(std::string("Secret")))));

  // Mode 0 needs no pass phrase and answers zeros.
  EXPECT_EQ(AnswerChallengeData(ChallengeData(kChallengeModeOpen), nullptr, answer), ChallengeStatus::kAnswered);
  EXPECT_EQ(answer, Md5Digest{});

  // Mode 1 without a digest asks for it; unknown modes and wrong sizes are refused
  // with nothing to send.
  answer.fill(0xAA);
  EXPECT_EQ(AnswerChallengeData(ChallengeData(kChallengeModePassPhrase), nullptr, answer),
            ChallengeStatus::kNeedPassPhrase);
  EXPECT_EQ(answer, Md5Digest{});
  answer.fill(0xAA);
  EXPECT_EQ(AnswerChallengeData(ChallengeData(2), &digest, answer), ChallengeStatus::kMalformed);
  EXPECT_EQ(answer, Md5Digest{});
  std::vector<u8> shortData = ChallengeData(kChallengeModeOpen);
  shortData.pop_back();
  EXPECT_EQ(AnswerChallengeData(shortData, &digest, answer), ChallengeStatus::kMalformed);
  shortData.push_back(0);
  shortData.push_back(0);
  EXPECT_EQ(AnswerChallengeData(shortData, &digest, answer), ChallengeStatus::kMalformed);
}

TEST(Challenge, PassPhraseFileTakesTheFirstLine) {
  TempDir dir;
  const struct {
    const char* content;
    const char* phrase;
  } cases[] = {{"secret\n", "secret"}, {"secret\r\nsecond line\n", "secret"}, {"secret", "secret"}, {" \n", " "}};
  for (const auto& c : cases) {
    const std::string file = dir / "pass";
    WriteBytes(file, c.content);
    Md5Digest digest{};
    ASSERT_EQ(ReadPassPhraseFile(file, digest), PassPhraseFile::kRead);
    EXPECT_EQ(digest, PassPhraseDigest(std::string(c.phrase))) << c.content;
  }
  // A blank first line gives no pass phrase at all, not the empty one.
  for (const char* blank : {"", "\n", "\r\n", "\nsecret\n"}) {
    const std::string file = dir / "blank";
    WriteBytes(file, blank);
    Md5Digest digest{};
    EXPECT_EQ(ReadPassPhraseFile(file, digest), PassPhraseFile::kBlank) << blank;
    EXPECT_EQ(digest, Md5Digest{});
  }
  Md5Digest digest{};
  EXPECT_EQ(ReadPassPhraseFile(dir / "missing", digest), PassPhraseFile::kUnreadable);
  EXPECT_EQ(ReadPassPhraseFile(dir.path(), digest), PassPhraseFile::kUnreadable);
}

}  // namespace

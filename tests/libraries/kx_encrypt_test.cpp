// Encrypted files: the test for one, and reading one line by line like its
// plain text, also after moving about in it.
#include "compcore/libraries/kx_encrypt.h"

#include <gtest/gtest.h>

#include <random>

#include "compcore/libraries/library_text.h"
#include "image/map_file.h"
#include "tests/libraries/library_test_support.h"

namespace {

// Exercises encrypted library files, which consist of a header text with its NUL, a 16-byte key
// block and a body as long as the plain text. Tests build such a file with EncryptText and then
// either ask IsEncryptedFile about it or read it through TKxEncrypt, comparing with the plain
// lines. Deciphering depends on the position in the file, so several tests seek or switch between
// readers. The answer for a file is remembered by name, and the tests of that memory count how
// often a file was opened.
const u8 kKeyA[8] = {0x11, 0x92, 0x03, 0xF4, 0x55, 0x66, 0xA7, 0x08};
const u8 kKeyB[8] = {0xE0, 0x01, 0x7C, 0x33, 0x90, 0x4D, 0x00, 0xFF};

// The lines mix CRLF and LF ends, include blank ones and close with a line that has no end, since
// a reader has to hand back each ending unchanged.
const char* const kPlainLines[] = {"/*** beginheader alpha */\r\n",   "int alpha(void);\r\n",
                                   "/*** endheader */\r\n",           "\r\n",
                                   "int alpha(void) { return 7; }\n", "\n",
                                   "last line without an end"};

std::string PlainText() {
  std::string text;
  for (const char* line : kPlainLines) text += line;
  return text;
}

// Reads every line the reader gives from the file's current offset on.
std::vector<std::string> ReadAll(TKxEncrypt& reader, int size = 512) {
  std::vector<std::string> lines;
  // The reader can deliver size characters and a NUL after them, so the buffer needs one byte more
  // than the size passed.
  std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
  while (reader.ReadDecryptedLine(buffer.data(), size) != nullptr) lines.emplace_back(buffer.data());
  return lines;
}

class EncryptTest : public LibraryTest {};

TEST_F(EncryptTest, ReadsLineByLineLikeThePlainText) {
  WriteFile("enc.lib", EncryptText(PlainText(), "Encrypted test library", kKeyA));
  ASSERT_TRUE(IsEncryptedFile(Path("enc.lib").string()));
  TKxEncrypt reader(Path("enc.lib").string());
  ASSERT_TRUE(reader.IsEncrypted());
  // The header text has 22 characters and its NUL makes 23. Before the first read LastEnd already
  // stands behind the key block, at 39.
  EXPECT_EQ(reader.HeaderLength(), 23u);
  EXPECT_EQ(reader.LastEnd(), 23u + 16u);
  std::vector<std::string> expected(std::begin(kPlainLines), std::end(kPlainLines));
  EXPECT_EQ(ReadAll(reader), expected);
}

TEST_F(EncryptTest, ReadingAgainFromAnyLineStartGivesThatLine) {
  WriteFile("enc.lib", EncryptText(PlainText(), "hdr", kKeyA));
  TKxEncrypt reader(Path("enc.lib").string());
  ASSERT_TRUE(reader.IsEncrypted());
  std::vector<u32> starts;
  u32 offset = reader.BodyStart();
  for (const char* line : kPlainLines) {
    starts.push_back(offset);
    offset += static_cast<u32>(std::strlen(line));
  }
  // Backwards, then a jump forward after reading elsewhere.
  char buffer[513];
  // Going backwards makes every seek land before the text just read, so a cipher state carried on
  // from the last read would give wrong characters.
  for (int i = static_cast<int>(starts.size()) - 1; i >= 0; --i) {
    ASSERT_TRUE(reader.SeekTo(starts[static_cast<std::size_t>(i)]));
    ASSERT_NE(reader.ReadDecryptedLine(buffer, 512), nullptr);
    EXPECT_STREQ(buffer, kPlainLines[i]) << "line " << i;
  }
  ASSERT_TRUE(reader.SeekTo(starts[4]));
  ASSERT_NE(reader.ReadDecryptedLine(buffer, 512), nullptr);
  EXPECT_STREQ(buffer, kPlainLines[4]);
  // A read without a seek continues with the following line, so the jump must have left the file
  // offset and the cipher position in step.
  ASSERT_NE(reader.ReadDecryptedLine(buffer, 512), nullptr);
  EXPECT_STREQ(buffer, kPlainLines[5]);
}

TEST_F(EncryptTest, ALongLineComesInPiecesWithinTheBuffer) {
  std::string longLine(40, 'x');
  WriteFile("enc.lib", EncryptText(longLine + "\nend\n", "h", kKeyA));
  TKxEncrypt reader(Path("enc.lib").string());
  std::vector<std::string> pieces = ReadAll(reader, 16);
  // 40 characters at 16 a read give 16, 16 and 8; the last piece also takes the line end, and the
  // next line starts in a read of its own.
  EXPECT_EQ(pieces, (std::vector<std::string>{std::string(16, 'x'), std::string(16, 'x'), "xxxxxxxx\n", "end\n"}));
}

TEST_F(EncryptTest, TwoFilesWithDifferentKeysReadAlternately) {
  WriteFile("a.lib", EncryptText("a1\na2\na3\n", "A", kKeyA));
  WriteFile("b.lib", EncryptText("b1\nb2\nb3\n", "BB", kKeyB));
  TKxEncrypt a(Path("a.lib").string());
  TKxEncrypt b(Path("b.lib").string());
  char buffer[513];
  // The keys differ and so do the header lengths, which put the bodies at 18 and 19. Taking turns
  // would show any key or position shared between the two readers.
  for (const char* expected : {"1", "2", "3"}) {
    ASSERT_NE(a.ReadDecryptedLine(buffer, 512), nullptr);
    EXPECT_EQ(std::string(buffer), std::string("a") + expected + "\n");
    ASSERT_NE(b.ReadDecryptedLine(buffer, 512), nullptr);
    EXPECT_EQ(std::string(buffer), std::string("b") + expected + "\n");
  }
  EXPECT_EQ(a.ReadDecryptedLine(buffer, 512), nullptr);
}

TEST_F(EncryptTest, WhatIsNotAnEncryptedFile) {
  std::string valid = EncryptText("body\n", "header", kKeyA);
  std::string badCheck = valid;
  // Behind 7 header bytes and the 8 key bytes begin the 8 check bytes; this flips one bit in the
  // fourth of them.
  badCheck[7 + 8 + 3] ^= 0x01;  // one check byte
  // The NUL sits at index 4099, just past the stretch that is searched, although a valid key block
  // and body follow it.
  std::string noNulEarly = std::string(4099, 'h') + '\0' + valid.substr(7);
  // A body is required: 7 + 16 = 23 bytes with nothing behind them are refused, while a single
  // body byte is enough.
  const struct {
    const char* name;
    std::string content;
    bool encrypted;
  } cases[] = {
      {"valid", valid, true},
      {"one body byte", EncryptText("x", "h", kKeyA), true},
      {"plain text", "int x;\nint y;\n", false},
      {"long plain text", std::string(5000, 'a'), false},
      {"empty", "", false},
      {"header and key block, no body", valid.substr(0, 7 + 16), false},
      {"check bytes wrong", badCheck, false},
      {"no NUL in the first 4099 bytes", noNulEarly, false},
  };
  for (const auto& c : cases) {
    WriteFile(std::string(c.name) + ".lib", c.content);
    EXPECT_EQ(IsEncryptedFile(Path(std::string(c.name) + ".lib").string()), c.encrypted) << c.name;
  }
  EXPECT_FALSE(IsEncryptedFile(Path("missing.lib").string()));
}

TEST_F(EncryptTest, TheCheckRejectsRandomKeyBlocks) {
  // The fixed seed gives the same blocks on each run, so the expected count of zero among 20000
  // cannot vary.
  std::mt19937 random(12345);
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    u8 block[kKxKeyBlockSize];
    for (u8& byte : block) byte = static_cast<u8>(random());
    accepted += validateKeyBlock(block) ? 1 : 0;
  }
  EXPECT_EQ(accepted, 0);
}

TEST_F(EncryptTest, TheAnswerIsKeptPerNameUntilTheFileChanges) {
  WriteFile("enc.lib", EncryptText("body\n", "h", kKeyA));
  std::string name = Path("enc.lib").string();
  EXPECT_TRUE(IsEncryptedFile(name));
  EXPECT_TRUE(IsEncryptedFile(name));
  // Two questions cost one open, so the second answer came from memory.
  EXPECT_EQ(EncryptionTestOpenCount(), 1u);
  // Replaced by a plain file of another length: examined again.
  WriteFile("enc.lib", "now plain text\n");
  // The encrypted file had 2 + 16 + 5 = 23 bytes and the new text has 15, so the change shows in
  // the length even if both were written within the same second.
  EXPECT_FALSE(IsEncryptedFile(name));
  EXPECT_EQ(EncryptionTestOpenCount(), 2u);
}

// A text read whole answers the test for its file as opening the file does,
// for a valid encrypted file, a bad key block and a plain text alike.
TEST_F(EncryptTest, TheSharedTextAnswersWithoutAnotherOpen) {
  std::string badKeyBlock = EncryptText(PlainText(), "hdr", kKeyA);
  // "hdr" and its NUL take 4 bytes and the key 8 more, so this flips a bit in the first check
  // byte.
  badKeyBlock[4 + 8] = static_cast<char>(badKeyBlock[4 + 8] ^ 1);
  struct Case {
    const char* name;
    std::string bytes;
    bool encrypted;
  };
  const Case cases[] = {{"enc.lib", EncryptText(PlainText(), "hdr", kKeyA), true},
                        {"bad.lib", badKeyBlock, false},
                        {"plain.lib", PlainText(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, c.bytes);
    const std::string path = Path(c.name).string();
    ResetEncryptionCache();
    EXPECT_EQ(IsEncryptedFile(path), c.encrypted) << "opened";
    // Drops the remembered answer and sets the open count back to zero; otherwise the next
    // question would be answered from memory and prove nothing about the shared text.
    ResetEncryptionCache();
    ASSERT_NE(SharedLibraryText(path), nullptr);
    EXPECT_EQ(IsEncryptedFile(path), c.encrypted) << "from the shared text";
    EXPECT_EQ(EncryptionTestOpenCount(), 0u);
    // The text of this file is released before the next case loads its own.
    ForgetSharedLibraryText();
  }
}

TEST_F(EncryptTest, TheMapHidesNamesFromEncryptedFiles) {
  WriteFile("enc.lib", EncryptText(PlainText(), "hdr", kKeyA));
  WriteFile("plain.lib", PlainText());
  AddMapSymbol(MapSymbol{0xC000, 1, "secret", Path("enc.lib").string(), 1, "char"});
  AddMapSymbol(MapSymbol{0xC001, 1, "open", Path("plain.lib").string(), 1, "char"});
  const std::string map = MapFileText(MapSegments{});
  // A search backwards from position 0 can only match at the very start, so the notice has to be
  // the first line of the map.
  EXPECT_EQ(map.rfind("Encrypted file symbols will show as \"####\"\n", 0), 0U);
  EXPECT_EQ(map.find("secret"), std::string::npos);
  EXPECT_NE(map.find("   open "), std::string::npos);
}

TEST_F(EncryptTest, APlainFileGivesAReaderWithoutFile) {
  WriteFile("plain.lib", "int x;\n");
  TKxEncrypt reader(Path("plain.lib").string());
  char buffer[16];
  EXPECT_FALSE(reader.IsEncrypted());
  EXPECT_EQ(reader.ReadDecryptedLine(buffer, 15), nullptr);
  // Without an encrypted file there is no key to work with: each byte decrypts to a line end and
  // encrypts to 0.
  EXPECT_EQ(reader.DecryptByte('a'), '\n');
  EXPECT_EQ(reader.EncryptByte('a'), 0);
}

TEST_F(EncryptTest, EncryptByteInvertsDecryptByteAtTheReadersPosition) {
  WriteFile("enc.lib", EncryptText("abc\n", "h", kKeyA));
  TKxEncrypt reader(Path("enc.lib").string());
  // No read happens between the two calls, so both work at one position. All 256 values must come
  // back, which also shows that no two of them encrypt to the same byte there.
  for (int byte = 0; byte < 256; ++byte) EXPECT_EQ(reader.DecryptByte(reader.EncryptByte(static_cast<u8>(byte))), byte);
}

}  // namespace

// Encrypted library and source files: the test for one (with its per-file
// cache) and the reader that deciphers one line at a time. The cipher is in
// kx_cipher.h; it is obfuscation, not security.
//
// Layout: a readable header text up to and including the file's first NUL
// (below 4100 bytes), a 16-byte key block, then the body, every byte of the
// plain text enciphered in place. Offsets in the body are plain-text offsets
// shifted by header length + 16.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "compcore/libraries/kx_cipher.h"
#include "platform/types.h"

inline constexpr u32 kKxHeaderLimit = 4100;

class TKxEncrypt {
 public:
  // Opens the file when IsEncryptedFile says it is one; otherwise the reader
  // has no file and callers read the file as plain text.
  explicit TKxEncrypt(const std::string& fileName);
  virtual ~TKxEncrypt();
  TKxEncrypt(const TKxEncrypt&) = delete;
  TKxEncrypt& operator=(const TKxEncrypt&) = delete;

  // Deciphers the next line (with its line end) from the file's current
  // offset into the buffer, which holds size + 1 bytes; null at the end of
  // the file. A caller that moved the file gets the chain byte re-read.
  virtual char* ReadDecryptedLine(char* buffer, int size);
  // The byte enciphered at the current position and chain byte (0 without a
  // valid file).
  virtual u8 EncryptByte(u8 byte);
  // The byte deciphered at the current position and chain byte (a line feed
  // without a valid file).
  virtual u8 DecryptByte(u8 byte);

  bool IsEncrypted() const { return encrypted_; }
  u32 HeaderLength() const { return headerLength_; }
  u32 BodyStart() const { return headerLength_ + kKxKeyBlockSize; }
  // The file offset just after the last line read.
  u32 LastEnd() const { return lastEnd_; }
  // Moves the file to an offset; false when the seek fails or there is no file.
  bool SeekTo(u32 offset);

  friend bool buildCipherTable(TKxEncrypt& reader, int version);

 private:
  u8 ChainBefore(i32 offset);

  u32 lastEnd_ = 0;
  i32 position_ = 0;
  std::FILE* file_ = nullptr;
  u8 chain_ = 0;
  KxCipherTable table_{};
  bool encrypted_ = false;
  u32 headerLength_ = 0;
  u8 keyBlock_[kKxKeyBlockSize] = {};
};

// True when the file is a valid encrypted file. The answer is kept per name as
// spelled and given again without opening the file while the file's time and
// length are unchanged.
bool IsEncryptedFile(const std::string& name);
// Keeps the answer IsEncryptedFile gives for the file named name from its
// whole bytes, read while it had the modification time.
void KeepEncryptionAnswer(const std::string& name, std::string_view bytes, u32 time);

// When the bytes are a whole valid encrypted file: replaces them with its
// deciphered body, sets bodyStart (the file offset of the body's first byte)
// and gives true. Otherwise leaves them and gives false.
bool DecipherEncryptedBytes(std::string* bytes, u32* bodyStart);

// Builds the reader's table from its key block; true for version 1 only.
bool buildCipherTable(TKxEncrypt& reader, int version);

// True when the 8 check bytes of the key block follow from its 8 random bytes.
bool validateKeyBlock(const u8 keyBlock[kKxKeyBlockSize]);

// Empties the cache of IsEncryptedFile and its open counter (tests).
void ResetEncryptionCache();
// Files IsEncryptedFile has opened since the last reset.
u32 EncryptionTestOpenCount();

// The text of a pass-phrase field while the user types it: the bytes stay in
// this fixed buffer only (never in a string that grows and leaves copies), the
// field shows one mask character per byte, and what leaves it is the digest.
// Every byte is wiped when the text is cleared, taken as a digest, or the entry
// goes.
#pragma once

#include <array>
#include <string>

#include "link/challenge.h"

class PassPhraseEntry {
 public:
  static constexpr std::size_t kMaxLength = 255;

  PassPhraseEntry() = default;
  ~PassPhraseEntry() { Clear(); }
  PassPhraseEntry(const PassPhraseEntry&) = delete;
  PassPhraseEntry& operator=(const PassPhraseEntry&) = delete;

  // Adds a typed byte; false (nothing added) when the field is full.
  bool Append(char c);
  void Backspace();
  void Clear();
  std::size_t length() const { return length_; }
  // What the field shows: one mask character per byte.
  std::string Masked() const { return std::string(length_, '*'); }
  // The digest of the bytes typed (no terminator); the bytes are wiped.
  Md5Digest TakeDigest();

 private:
  std::array<char, kMaxLength> bytes_{};
  std::size_t length_ = 0;
};

/*
 * Edits the fixed buffer in place, with length_ marking the end of the typed bytes.
 */
#include "gui/shellmodels/pass_phrase_entry.h"

#include <span>

bool PassPhraseEntry::Append(char c) {
  if (length_ >= kMaxLength) return false;
  bytes_[length_++] = c;
  return true;
}

void PassPhraseEntry::Backspace() {
  if (length_ == 0) return;
  --length_;
  WipeSecret(&bytes_[length_], 1);
}

void PassPhraseEntry::Clear() {
  WipeSecret(bytes_.data(), bytes_.size());
  length_ = 0;
}

Md5Digest PassPhraseEntry::TakeDigest() {
  Md5Digest digest = PassPhraseDigest(std::span<const char>(bytes_.data(), length_));
  // Comes after the hashing, since Clear also zeroes the length that the digest needs.
  Clear();
  return digest;
}

#include "support/source_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The index of the first CR or LF of text at or after at, or its size.
std::size_t FindLineEnd(std::string_view text, std::size_t at) {
  const char* p = text.data();
  const std::size_t size = text.size();
  // Eight bytes at a time while none of them is a CR or an LF.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + at, sizeof word);
    const std::uint64_t lf = word ^ (kOnes * '\n');
    const std::uint64_t cr = word ^ (kOnes * '\r');
    const std::uint64_t found = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
    if (found == 0) continue;
    // The lowest flag is exact (a borrow only flags bytes above a match): in
    // memory order, the first byte of the word is the lowest one.
    if constexpr (std::endian::native == std::endian::little) return at + std::countr_zero(found) / 8;
    break;
  }
  while (at < size && p[at] != '\n' && p[at] != '\r') ++at;
  return at;
}

}  // namespace

SourceLine SourceLineAt(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t end = FindLineEnd(text, at);
  if (end == text.size()) return {at, text.size(), text.size(), false};
  bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  return {at, end, end + (crLf ? 2 : 1), text[end] == '\r' && !crLf};
}

std::size_t BlankNulBytes(std::string* text, std::size_t from) {
  std::size_t first = text->find('\0', std::min(from, text->size()));
  if (first != std::string::npos)
    std::replace(text->begin() + static_cast<std::ptrdiff_t>(first), text->end(), '\0', ' ');
  return first;
}

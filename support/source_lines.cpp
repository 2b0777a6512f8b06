#include "support/source_lines.h"

#include <algorithm>

SourceLine SourceLineAt(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  std::size_t end = text.find_first_of("\r\n", at);
  if (end == std::string_view::npos) return {at, text.size(), text.size(), false};
  bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
  return {at, end, end + (crLf ? 2 : 1), text[end] == '\r' && !crLf};
}

std::size_t BlankNulBytes(std::string* text, std::size_t from) {
  std::size_t first = text->find('\0', std::min(from, text->size()));
  if (first != std::string::npos)
    std::replace(text->begin() + static_cast<std::ptrdiff_t>(first), text->end(), '\0', ' ');
  return first;
}

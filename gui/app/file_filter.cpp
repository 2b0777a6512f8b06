/*
 * Splits a filter text into pairs of pieces, its last character being the separator: "A|*.a|B|"
 * gives one filter, and the unpaired B is dropped.
 */
#include "gui/app/file_filter.h"

std::vector<FileFilter> SplitFileFilters(std::string_view text) {
  std::vector<FileFilter> filters;
  if (text.empty()) return filters;
  const char separator = text.back();
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != separator) continue;
    pieces.emplace_back(text.substr(start, i - start));
    start = i + 1;
  }
  for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) filters.push_back({pieces[i], pieces[i + 1]});
  return filters;
}

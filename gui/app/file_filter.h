// The filters of the file dialogs, written as one text: pairs of a description
// and a pattern, each piece ended by the text's last character
// ("C Files (*.c)|*.c|All Files (*)|*|").
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FileFilter {
  std::string description;
  std::string pattern;
};

// The pairs in order; an unpaired last piece is dropped.
std::vector<FileFilter> SplitFileFilters(std::string_view text);

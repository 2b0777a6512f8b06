/*
 * Turns the byte range a library index entry records into lines to show and text to parse.
 * LoadDescriptionBlock checks the entry, reads the library text and bounds the range;
 * SplitDescriptionBlock then copies the lines out, so the result does not depend on the loaded
 * text.
 */
#include "compcore/funcdesc/description_block.h"

#include <algorithm>

#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_text.h"
#include "resources/message_names.h"
#include "support/xerr.h"

DescriptionBlock SplitDescriptionBlock(std::string_view bytes) {
  std::vector<std::string> read;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    std::string_view line = bytes.substr(at, next - at);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (!read.empty() || !line.empty()) read.emplace_back(line);
    at = next;
  }
  DescriptionBlock block;
  // The last line read holds the comment's end: it is neither shown (unless
  // it is the only one) nor parsed.
  const std::size_t parsed = read.empty() ? 0 : read.size() - 1;
  // With three lines read, two are kept; with one, that one is kept though parsed is 0; with none,
  // none.
  block.lines.assign(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(parsed, std::min<std::size_t>(read.size(), 1))));
  for (std::size_t i = 0; i < parsed; ++i) {
    block.text += read[i];
    block.text += "\n\n";
  }
  return block;
}

DescriptionBlock LoadDescriptionBlock(const KModEntry* entry) {
  const KLibEntry* library = entry != nullptr ? entry->owner : nullptr;
  const std::string path = library != nullptr ? library->filePath : std::string();
  LibraryText text;
  // A null entry leaves library null and throws here, so entry can be used below.
  if (library == nullptr || !ReadLibraryText(path, &text)) VEK_THROW(xFileOpen, kMsgCannotCreateFile, path.c_str());
  // Offsets count in the file as stored; the text starts at its base.
  const i64 start = static_cast<i64>(entry->bodyStart) - text.base;
  const i64 end = static_cast<i64>(entry->bodyEnd) - text.base;
  const i64 size = static_cast<i64>(text.plain.size());
  if (start < 0 || start > size || end < start) VEK_THROW(xFileOpen, kMsgCannotCreateFile, path.c_str());
  // An end past the text is cut to its size; the check above makes the length zero or more.
  const std::string_view bytes(text.plain.data() + start, static_cast<std::size_t>(std::min(end, size) - start));
  return SplitDescriptionBlock(bytes);
}

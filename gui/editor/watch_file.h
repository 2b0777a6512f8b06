// The watch lists of a source file and the watch file that keeps them beside
// it: NAME.DBG, an ini file with one section "Debug Environment".
#pragma once

#include <string>
#include <vector>

struct cDebugInfo {
  std::vector<std::string> watches;    // the expressions of the watch window
  std::vector<std::string> cbWatches;  // the history of the watch dialog

  // Takes the texts of both lists of other, in order.
  void Assign(const cDebugInfo& other);
};

// Counts above this in a watch file are taken as this many.
inline constexpr int kMaxWatchFileEntries = 256;

// The name with its extension (the text after the last '.' of its last
// component) replaced by ext, or ext appended when it has none.
std::string WithExtension(const std::string& name, const char* ext);

// The watch file of a source file: its extension replaced by ".DBG".
std::string WatchFileName(const std::string& sourceName);

// Appends the watch file's texts to the lists (a missing entry reads ";").
void ReadWatchFile(const std::string& sourceName, cDebugInfo& info);
// Writes the non-empty lists as the watch file's own section, in place of
// the section it held; the file's other lines stay, and a file left with
// nothing goes. A watch file that is no ini file (another text, a folder, a
// device, a file that cannot be read) or that is the source itself is never
// touched: false then, and when the file could not be written (the old one
// stays).
bool WriteWatchFile(const std::string& sourceName, const cDebugInfo& info);

// The functions the libraries describe, as the lookup and the browser use
// them: the index made ready from the library directory file, the list of
// described functions, and the entry of one by its name.
#pragma once

#include <string>
#include <vector>

class KModEntry;

struct DescribedFunction {
  std::string name;
  std::string library;  // the library file's path as found
  std::string text;     // "NAME in LIBRARY", what the browser lists
};

// Makes the library index (when there is none) and reads the library
// directory file into it (only new or changed libraries are scanned again).
// False when the index cannot be read; the error is reported.
bool EnsureDescriptionIndex();

// Every described function, by name in word order, then by library. With a
// library given, only the functions of the library whose file name (without
// its folder, with or without its extension) matches it without regard to case.
std::vector<DescribedFunction> ListDescriptions(const std::string& library = "");

// The library's file name matches `wanted` as ListDescriptions matches it.
bool LibraryNameMatches(const std::string& path, const std::string& wanted);

// The entry of a name, or of "NAME in LIBRARY"; null when none or more than
// one library describes it.
KModEntry* FindDescriptionEntry(const std::string& text);

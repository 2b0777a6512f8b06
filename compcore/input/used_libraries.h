// The libraries #use named while the BIOS was compiled: file names without
// directory, upper-cased, each once. The compile entry checks them for changes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

extern std::vector<std::string> gUsedLibraryNames;

// Adds the library a #use names to gUsedLibraryNames while the BIOS is compiled.
void RecordUsedLibrary(std::string_view name);

// The index cache files beside each library (MD1 for modules, HX1 for
// descriptions) and the choice between loading them and scanning the library.
#pragma once

#include <string>
#include <vector>

#include "compcore/libraries/lib_master.h"

// Fills the two empty library entries of one library from its cache files
// when both are usable, else by a scan that rewrites both; then registers the
// descriptions in gDescriptionMaster.
void indexLibrary(const std::string& path, KLibEntry* moduleLibrary, KLibEntry* descriptionLibrary);

// 1 when the cache file was usable and has been loaded into the library
// entry, else 0. Usable: it exists and opens, is well formed, names this
// library, lies under the program directory, and was made at the library's
// current time.
int readIndexCache(KLibEntry& library, const char* extension);

// Writes the library entry into its cache file; always 1 (a failed write only
// makes the next indexing scan again).
int writeIndexCache(KLibEntry& library, const char* extension);

// The index of one library entry as its cache file holds it (the library's
// time, path and entries).
std::vector<u8> EncodeLibraryIndex(const KLibEntry& library);

// The cache file of a library: its path with the extension replaced.
std::string IndexCacheName(const std::string& libraryPath, const char* extension);

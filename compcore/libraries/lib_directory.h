// Reading the library directory file: the list of library source files,
// indexed into both masters in the file's order.
#pragma once

#include <string>

#include "platform/types.h"

// The library base directory: the current directory at the first reading;
// entries are looked for there first, then in the program directory.
extern std::string gLibBaseDir;
// Last-write time of the library directory file at its last reading (0 before).
extern u32 gLibDirTime;

// Reads the library directory file (named by the host's LibDirFile, looked for
// in the base directory, then in directory) and indexes new or changed
// libraries. 1 when the file cannot be opened (nothing changes), else 0. A
// compiler exception passes on; any other failure passes on as xNoMem or
// xInternal, leaving the masters whole and the next reading to index all.
i16 ReadLibraryDirectory(const std::string& directory);
// The library directory file the last reading read; empty before one.
const std::string& LibraryDirectoryPath();

// The path of name (completed with defaultExt when it has none) in the first
// directory, else in the second; empty when in neither.
std::string FindLibraryFileIn(const std::string& name, const std::string& firstDir, const std::string& secondDir,
                              const std::string& defaultExt);

// Forgets the base directory, the directory file's time and the entries found.
void ResetLibraryDirectoryState();

// A build begins: an entry that is not found is reported once in it, however
// often its steps read the directory.
void StartLibraryDirectoryReports();
// Shows the entries found missing while status lines were silenced (the
// BIOS's compile for its symbols reads the directory for the program).
void ShowMissingEntriesFoundQuietly();

// What a build takes from the options the project applied: whether the
// BIOS goes into the image files, which library directory file the
// libraries are found through and which BIOS source is compiled.
#pragma once

#include <string>

// Include BIOS: the BIOS's blocks go in front of the program in the image
// files written by a compile to files.
bool ProjectIncludesBios();

// "LIB File" or "BIOS File" when Use Lib File or Use BIOS File is on while
// that name is empty, else null: such a project builds nothing.
const char* UnnamedProjectFile();

// The project's LIB File when Use Lib File is on and it names one, else the
// standard file.
std::string ProjectLibraryDirectoryFile(const std::string& standard);

// The project's BIOS File when Use BIOS File is on and it names one, else the
// standard source. A relative name is looked for in the current folder, then
// in the program's folder (as the library directory file is).
std::string ProjectBiosSource(const std::string& standard, const std::string& programDir);

// What a build takes from the options the project applied: whether the
// BIOS goes into the image files, and which library directory file the
// libraries are found through.
#pragma once

#include <string>

// Include BIOS: the BIOS's blocks go in front of the program in the image
// files written by a compile to files.
bool ProjectIncludesBios();

// The project's LIB File when Use Lib File is on and it names one, else the
// standard file.
std::string ProjectLibraryDirectoryFile(const std::string& standard);

// Settings of the application shell that the compiler reads: the library
// directory file and the compile-BIOS-first mode. The program directory is
// ProgramDirectory() (platform/resource_module.h).
#pragma once

#include <string>

#include "support/types.h"

// Name of the library directory file, looked for in the program directory.
extern std::string gLibDirFile;
// Set when the BIOS must be compiled before the program.
extern u8 gCompileBiosFirst;

void ResetAppPaths();

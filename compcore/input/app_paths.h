// Settings of the application shell that the compiler reads. The program
// directory is ProgramDirectory() (platform/resource_module.h); the
// compile-BIOS-first mode is gCompileBiosFirst (compile_entry.h).
#pragma once

#include <string>

// The library directory file: a name looked for in the program directory, or
// a path.
extern std::string gLibDirFile;

void ResetAppPaths();

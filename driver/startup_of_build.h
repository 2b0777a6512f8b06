// The start-up code of a build, with its inputs taken from the compile
// summary, the address of main, the parameter file and the build options.
// The compiler's build hooks and the memory layout answer through these.
#pragma once

#include "codegen/startup_code.h"

StartupInputs StartupInputsOfBuild();
// The start-up code written for the program: 0 when it cannot be built.
u16 BuildStartupCodeOfBuild(i16 mode);
// Its length, as the memory layout reserves it.
u16 StartupCodeSizeOfBuild();

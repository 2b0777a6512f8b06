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
// Where the programs' start-up code will lie after a BIOS whose root code
// ends at biosCodeEnd: right after it on the Quendle, after the Z180's
// 256-byte vector table on the next page boundary (as the program's memory
// map places it).
u16 ProgramStartupBase(u16 biosCodeEnd);

// What is being compiled, as the compile entry sets it up and the input reads
// it: the program file and its default header, a BIOS or a program, the run
// mode, a compile without a board, a watch expression compile.
#pragma once

#include <string>

#include "platform/types.h"

extern std::string gMainFileName;    // the file being compiled
extern std::string gDefaultUseFile;  // the header every program compile uses
extern i16 gCompilingBios;
extern i16 gRunMode;
extern u8 gTargetlessCompile;
extern i16 gWatchCompileActive;      // a watch expression is compiled: reports throw

// How many times the compile read an input that is no source text: the
// clock (the bodies of __DATE__ and __TIME__) or an imported file. A result
// that read one cannot be keyed by its texts.
extern u32 gOutsideInputReads;

// Everything back at its start-up value.
void ResetCompileJob();

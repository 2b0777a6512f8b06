// State that the compiler input reads but that other modules own: the build
// driver, the application shell, the code generator, the unit compile loop
// and the compile entry. The input modules define it here until those modules
// take it over.
#pragma once

#include <string>

#include "compcore/input/source_mode.h"  // gAsmMode
#include "image/build_flags.h"        // gLoadFlags, gCompileKind
#include "image/download_listing.h"   // gIncludeBiosFlag
#include "isa/cpu_kind.h"        // gTargetCpuKind
#include "platform/types.h"

// Build driver (a watch compile: reports throw; gLoadFlags bit kLoadBoard:
// "#define ROM 0").
extern i16 gMaxWarningsShown[2];   // the warning limit is the sum of both halves
extern i16 gMaxErrorsShown;        // the number of errors shown
extern u8 gTargetlessCompile;

// Editor and debugger views.
extern i16 gWatchCompileActive;

// Application shell and compile entry.
extern std::string gDefaultUseFile;  // the header every program compile uses
extern std::string gMainFileName;    // the file being compiled
extern i16 gCompilingBios;
extern i16 gRunMode;
extern i16 gSeriousWarningsOn;
extern i16 gTrivialWarningsOn;

// Code generator.

// Unit compile loop and function compiler.
extern u8 gDefaultFuncFlags[3];
extern u8 gCurFuncFlags[3];
extern u8 gNoUseIxDefault;
extern i16 gFunctionCount;
extern u8 gReportsEnabled;
extern u8 gExprFailed;

// Compile-wide counters read by the diagnostics.
extern i16 gErrorCount;
extern i16 gCompileAborted;


// Gives every value defined here its start-up default (a session reset).
void ResetInputForeignState();
// The part every compile set-up resets: function count, error counts, reports on.
void ResetCompileCounters();

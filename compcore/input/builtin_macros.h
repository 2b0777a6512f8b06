// The built-in macros __LINE__, __FILE__, __DATE__ and __TIME__.
#pragma once

#include <ctime>

// The clock behind __DATE__ and __TIME__ (null: the system clock).
extern std::time_t (*gBuiltinMacroClock)();

void DefineBuiltinMacros(int lineOnly, int line, int isLibrary);
// __LINE__ alone (DefineBuiltinMacros with lineOnly), set at every new line.
void DefineLineMacro(int line);
// "Mmm dd yyyy" and "hh:mm:ss" in double quotes, English month names.
void FormatBuildDate(const std::tm& t, char* date, int dateSize, char* time, int timeSize);

// The code output path: single code bytes, generated assembly lines, and
// back-patches of bytes emitted earlier.
#pragma once

#include <string>

#include "asm/code_bytes.h"  // EmitCodeByte, gAsmFeedActive
#include "platform/types.h"
#include "support/addr24.h"

extern i16 gWatchBodyActive;
// The debug bit of the function being compiled (generated lines inherit it).
extern bool gCurrentFunctionDebug;

void EmitWord(u16 word);
void EmitRawBytes(const u8* bytes, int count);
// Formats one assembly line and assembles it into the current code cache.
int EmitAsmLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for a line whose only %s is a label made by MakeInternalLabel
// and defined after the line (a jump over code that follows, the address of
// a table): the label's reference and the bytes go out without the text
// being assembled again, which is still formed for the observer.
int EmitAsmLineToLabel(const char* format, const std::string& label);
// Told of every generated line before it is assembled (null: nobody).
extern void (*gAsmLineObserver)(const char* line);
void StoreByte(ADDR24 address, u8 byte);
void StoreWord(ADDR24 address, u16 word);
ADDR24 EmitBytes(ADDR24 address, u32 value, int n);

// Assembles the lines of text (one or more instructions separated by '$').
void AssembleText(const char* line, bool debug);

void ResetCodeOutput();

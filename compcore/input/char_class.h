// Character classes of the compiler's scanners: one class bit per byte value.
#pragma once

#include "platform/types.h"

enum : u32 {
  kClassLead = 1,        // double-byte lead byte
  kClassLetter = 2,
  kClassDigit = 4,
  kClassBlank = 8,
  kClassNewline = 16,
  kClassUnderscore = 32,
  kClassDot = 64,
  kClassIdentStart = 0x23,  // lead, letter, underscore
  kClassIdentChar = 0x27,   // lead, letter, digit, underscore
  kClassBlankOrNewline = 0x18,
};

extern u32 gCharClass[256];
// Counts the builds of the table, so that a table derived from it knows when
// to derive itself again.
extern u32 gCharClassBuilds;

// Extra letters of a language module (null for English).
extern int (*gExtraAlphaTest)(int byteValue);
// Double-byte lead bytes of the language module's code page (null: none).
extern int (*gLeadByteTest)(int byteValue);

void BuildCharClassTable();

inline u32 CharClass(char c) { return gCharClass[static_cast<unsigned char>(c)]; }
inline bool IsIdentStart(char c) { return (CharClass(c) & kClassIdentStart) != 0; }
inline bool IsIdentChar(char c) { return (CharClass(c) & kClassIdentChar) != 0; }
inline bool IsBlankChar(char c) { return (CharClass(c) & kClassBlank) != 0; }
inline bool IsLeadByte(char c) { return (CharClass(c) & kClassLead) != 0; }

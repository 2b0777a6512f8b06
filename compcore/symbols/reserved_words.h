// The words that may not be declared as names.
#pragma once

// 0 (after serious warning 2096 with the name) for a reserved word, else 1.
int CheckReservedWord(const char* name);
// The hash a reserved word is kept under: h = 17h + c over at most 16 signed bytes.
unsigned short ReservedWordHash(const char* name);
// Forgets the bitmap so the next check builds it again (tests).
void ResetReservedWords();

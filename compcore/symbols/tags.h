// Structure, union and enumeration tags: two growable tables (global and the
// function's own) known to the compiler by type codes from 16 up.
#pragma once

#include "platform/types.h"

struct SymbolEntry;

enum : i16 { kTagStruct = 0, kTagUnion = 1, kTagEnum = 2 };
inline constexpr i16 kFirstTagCode = 16;
inline constexpr int kTagNameLength = 32;

struct TagEntry {
  i16 kind;
  char name[kTagNameLength + 1];
  i16 size;
  i32 firstMember;  // index into the member pool, -1 none
  i32 lastMember;
  u8 complete;
};

// The scope in which tags are declared: 0 global, 1 inside a function.
extern i16 gScopeLevel;

void AllocTagTables();
void FreeTagTables();
void ClearGlobalTags();
void ClearLocalTags();

int DeclareTag(i16 kind, const char* name);  // the code; -1 declared here already; 0xFFFE refused
int FindTag(const char* name);               // the code or -1
int GetTagScope(int code);                   // 0 global, 1 local, -1
int GetTagKind(int code);
int SetTagSize(int code, i16 size);  // 0, or -1
int GetTagSize(int code);            // size or -1
const char* GetTagName(int code);    // null for no tag
int AddTagMember(int code, SymbolEntry* member);
SymbolEntry* NextTagMember(int code, i32* cursor);
int IsTagType(int code);
int MarkTagComplete(int code);
u8 IsTagComplete(int code);

// Records of the compiled debug functions: found by name or by a code address
// by the watch compiler and the debugger windows.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

struct FunctionRecord {
  char* name;  // own copy
  char* libraryFile;  // own copy: the library file whose body holds the function; "" for the program's
  ADDR24 start;
  i32 frameInfo;
  i32 frameExtra;
  ADDR24 end;  // last code byte; the start when there is no code
  u8 flags[3];
  u16 line;
  u16 column;
  u8 storageClass;
  FunctionRecord* next;
};

extern FunctionRecord* gFunctionRecords;
extern u16 gExitRoutineAddress;

// The function flag bytes, default storage class and library file (null for
// the program) in force when a record is made.
struct FunctionRecordContext {
  u8 flags[3];
  u8 storageClass;
  const char* libraryFile = nullptr;
};
void SetFunctionRecordContext(const FunctionRecordContext& context);

FunctionRecord* AddFunctionRecord(u16 line, u8 column, i32 frameInfo, ADDR24 start, ADDR24 end,
                                  const i32* frameExtra, const char* name);
ADDR24 FindFunctionAddress(const char* name);
void FindFunctionKindAt(ADDR24 address, i16* line, u8* column);
void FindFunctionAt(ADDR24 address, i32* frameInfo, i32* start, i32* frameExtra, u8* flags, u8* storageClass);
// The record whose code range holds the address (the first in list order), or null.
const FunctionRecord* FindFunctionRecordAt(ADDR24 address);
void FreeFunctionRecords();
i16 InitFunctionRecordPool();
// Stores the code-extent bounds of the memory map, except in a watch compile.
void SetCodeExtent(u16 first, u16 last);
// Records the address of the program's exit routine "__xexit__" (serious
// warning 3037 when it is not defined). Returns 0.
i16 LocateExitRoutine();
// Frees the records and the pool (teardown and tests).
void TermFunctionRecords();

// The per-unit compile loop: the top-level items of one compile, with the
// unit-level directives, the #memmap and #class stacks that give declarations
// their default placement and storage class, and the debug-mode switch.
#pragma once

#include <string>

#include "platform/types.h"

// Compiles the whole input of one compile (the input set up before).
void CompileUnit();

// Sets or clears the step and debug bits of a flag group (debug only while
// the run mode is 0) and selects the matching extended-memory code cache
// when the origin keeps debug and non-debug code apart.
void SetDebugMode(u8* flags, u8 debug);

// #memmap and #class, the cursor after the directive word.
void HandleMemmapDirective();
void HandleClassDirective();

// "root" 0, "xmem" 2, "anymem COUNT" 4 (message 2012 for a count outside
// 0..0x10000); 128 when no placement word stands at the cursor.
u16 ParsePlacementWord();
// The same for declarations and #asm lines: 1 when a word was read, which
// then becomes the declaration's placement and is applied.
u16 ParsePlacementModifier();
// Sets the xmem bit of the declaration's flags for a placement.
void ApplyPlacement(u16 placement);

u16 GetDefaultStorageClass();
void SetDefaultStorageClass(u8 storageClass);
u16 GetDefaultPlacement();
// Before every compile: anymem and auto on top of the stacks, useix off.
void ResetDirectiveStacks();

// #ximport "FILE" NAME: the file's length and bytes as an xdata block, NAME
// a macro of its physical address.
void ImportBinaryFile();

// The status text of the processor kind, set by every compile.
extern std::string gCpuStatusText;

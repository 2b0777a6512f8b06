// xdata and xstring declarations: constant tables in extended memory whose
// names become root unsigned longs holding the tables' physical addresses.
#pragma once

#include "platform/types.h"

// Physical address where the next xdata block goes.
extern u32 gXdataBase;
extern u32 gXdataFixedStart;

// 1 when an xdata or xstring declaration stood at the cursor (compiled).
i16 ParseXDeclaration();
// The cursor after '{': the physical address of the address table / block
// (0 when an xdata item failed).
u32 CompileXstringInit();
u32 CompileXdataInit();
// Makes gXdataBase the start of count free bytes of extended memory (the
// following origin when the current one is full) and the code cache current
// there.
void PlaceXdataBlock(u32 count);
u32 RecordXdataStart();
u32 CurrentXdataAddress();

// Where the xdata of a compile lies (physical addresses): its blocks, from
// the lowest start to the highest end. Before the first block both are the
// address SetXdataStart gave, which also becomes gXdataBase.
void SetXdataStart(u32 physical);
void NoteXdataBlock(u32 start, u32 size);
u32 XdataStart();
u32 XdataEnd();

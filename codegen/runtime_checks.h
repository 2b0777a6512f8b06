// Run-time checks the compiled code makes when the function asks for them:
// an index against its array's bound, a store through a pointer against the
// write-permission table. A failed check calls its routine of
// the target library, which stops the program (see runtime_routines.cpp).
#pragma once

#include "codegen/operand.h"
#include "platform/types.h"

// The index, an int, is in HL and stays there: "abound_e" is called when it
// is not below bound taken unsigned (a negative index included).
void EmitIndexCheck(i32 bound);

// The address of a store, in HL, stays there: "bound_e" is called when bit 0
// of the table's byte for its 256-byte page is clear. The table lies on a
// page boundary at table (root). DE and A are used.
void EmitWriteCheck(u16 table);

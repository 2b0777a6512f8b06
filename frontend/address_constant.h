// The address of an object in memory as a constant: an array level of one
// element put over the object (its address is the array's), marked as an
// address, made by the expression compiler.
#pragma once

#include "codegen/operand.h"
#include "platform/types.h"

// The dimension list of an address constant of d: its address level has a
// dimension of its own, so that stepping through it (pointer arithmetic, '*',
// '[') finds d's dimensions below. Null when d has none.
const i16* DimsUnderAddressLevel(const object* d);

// The dimension list of an address cast to a pointer type whose levels below
// the pointer have the given dimensions: its address level has no bound.
const i16* DimsOfCastAddress(const i16* below, int count);

// The dimension list of a value cast to a pointer type whose levels below the
// pointer have the given dimensions (a pointer to an array); null for none.
const i16* DimsOfCastPointer(const i16* dims, int count);

// The bytes sizeof gives for an operand that is not a function or a label:
// those of what it designates, a pointer's for an address constant.
i16 SizeofOperand(const object* d);

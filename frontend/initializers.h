// Initialisers of static objects: their values as bytes in the data cache
// (constant memory), or zeroed static storage for an object without one.
#pragma once

#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

// state: 2 top-level call, 1 one unbraced value expected, -1 inside a braced
// list, 0 no more values (zeros). dims may change: a [] array takes its
// dimension from the values. address: the object's address, replaced by the
// reserved one for an object without initialiser. Returns the state for the
// next element.
i32 ParseInitializer(u32 modifiers, i16 type, i16* dims, i32 state, i16 initialised, ADDR24* address);

// The bytes of a constant of a type code, least significant first (char 1,
// int/unsigned/pointer 2, long/float 4).
std::vector<u8> ConstantBytes(i32 value, int size);

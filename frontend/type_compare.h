// Type compatibility of two values by their type codes and indirection
// levels, as assignments and prototyped calls check it.
#pragma once

#include "platform/types.h"

// The compiler parameters tcprot (calls checked against prototypes) and
// tcptr (pointer types checked); non-zero enables them.
extern i16 gCfgTcprot;
extern i16 gCfgTcptr;

// 0 compatible; 1 a structure against another type; 2 pointer levels that
// differ; 3 a void value; 4 a pointer against a scalar.
i16 CompareTypes(i32 t1, i32 t2, u32 i1, u32 i2);

// 0, also cast to a pointer type: it fits every pointer.
struct object;
bool IsNullPointerConstant(const object* o);

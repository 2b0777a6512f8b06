// What the target computes, computed on the host with the target's widths:
// char 8 bits unsigned (promoted to int), int 16 bits, unsigned 16 bits, long
// and unsigned long 32 bits.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct HostType {
  const char* name;
  i16 type;
  int size;
};

// char, int, unsigned, long, unsigned long.
const std::vector<HostType>& HostTypes();
// The edge values of the type as stored bytes; shift counts for a shift's right operand.
const std::vector<u32>& HostValues(const HostType& t, bool shiftCounts);
// The values a constant operand takes: edges of each kind, fewer than the
// values a variable is run with (every constant is a compile of its own).
const std::vector<u32>& HostConstants(const HostType& t, bool shiftCounts);
// The value field of a constant of the type holding these bytes.
i32 HostConstantValue(const HostType& t, u32 bits);
// The type of the result: char promotes to int; comparisons give int.
i16 HostResultType(const HostType& t, const char* op);

struct HostResult {
  u32 value = 0;           // the result's bytes
  bool undefined = false;  // division by zero: no answer to compare
};
HostResult HostCompute(const HostType& t, const char* op, u32 a, u32 b);

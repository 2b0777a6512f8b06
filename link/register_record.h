// The registers of the stopped target as the register block carries them.
#pragma once

#include "platform/types.h"
#include "support/addr24.h"

struct RegisterRecord {
  u16 af = 0;
  u16 bc = 0;
  u16 de = 0;
  u16 hl = 0;
  u16 sp = 0;
  ADDR24 pc = 0;  // XPC in bits 16-23, the logical address below
  u16 ix = 0;
  u16 iy = 0;
  u16 afAlt = 0;
  u16 bcAlt = 0;
  u16 deAlt = 0;
  u16 hlAlt = 0;
};

// The start-up code at the start of the program image: it calls the BIOS's
// start-up routine, hands the heap to the allocator, pushes the compiler
// version, calls main and exits; the compile summary (prog_param), a CRC word
// and the build's time stamp follow it. With pointer checks the page table of
// static data and stack pages is written too.
#pragma once

#include <array>
#include <ctime>

#include "platform/types.h"
#include "support/addr24.h"

// What a build hands the start-up code: the compile summary as the 84-byte
// parameter block with the bounds read from it, the address of main, and what
// the parameter file and the options decide.
struct StartupInputs {
  std::array<u8, 84> paramBlock{};  // the compile summary as the image holds it
  ADDR24 mainAddress = 0;           // main (biosmain in BIOS code mode)
  // Z180: functions in extended memory are called through the universal
  // bouncer (its vector is set); xdata alone moves the code position there
  // but calls nothing.
  bool xmemCode = false;
  // Z180: the start-up code keeps the room of the bouncer vector's set-up
  // (nops) when there is no extended-memory code, so that its size is known
  // before the program is compiled.
  bool bouncerRoom = false;
  u16 stackStart = 0xD000;
  u16 stackEnd = 0xDFFF;
  u8 ramPage = 0x7E;              // low byte of vek.cfg rams - logr (Z180)
  u16 heapSize = 0;               // vek.cfg heap
  bool assumeQuendleCpu = false;  // option "Assume Quendle CPU": main through dkInitDebug and premain
  bool includeTimeStamp = true;   // option "Include Time Stamp"
};

// Offset of prog_param in the start-up code, set by the size-only build.
extern i16 gStartupParamOffset;
// Image addresses of the CRC word and of the time stamp after prog_param.
extern u32 gImageSkipWordOffset;
extern u32 gImageSkipLongOffset;
// The clock of the time stamp (tests replace it); null: the system clock.
extern std::time_t (*gStartupClockHook)();

inline constexpr int kStartupBufferSize = 512;

// Local seconds since 1 January 1980 at the time given.
u32 StartupTimeStamp(std::time_t now);

// Builds the start-up code. With sizeOnly: returns its length (code, the
// 84-byte record, the word and the time stamp) and sets gStartupParamOffset.
// Otherwise writes it at the memory map's start-up area and returns 1; 0 when
// a routine it needs is missing, or when it no longer fits the size and the
// prog_param offset that the size-only build gave the layout (reported). Without the BIOS in the image
// nothing is built and the result is 1.
i16 BuildStartupCode(i16 mode, bool sizeOnly, const StartupInputs& in);

// The address of a global function, stored in out and returned; a name that
// is missing or has no address yet is reported (744) and gives 0.
ADDR24 LookupFunctionAddress(ADDR24* out, const char* name);

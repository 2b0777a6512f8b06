/*
 * Gathers the start-up code's inputs from global state afresh at each call, for measuring and for
 * writing alike. The measured length therefore fits the written code only while the summary,
 * main's address and the options stay the same in between.
 */
#include "driver/startup_of_build.h"

#include "driver/build_options.h"
#include "driver/compile_summary.h"
#include "driver/compiler_config.h"
#include "driver/run_compile.h"
#include "frontend/function_compiler.h"
#include "image/memory_map.h"
#include "isa/cpu_kind.h"

StartupInputs StartupInputsOfBuild() {
  StartupInputs in;
  in.paramBlock = EncodeCompileInfo(gCompileInfo);
  in.mainAddress = gMainAddress;
  in.xmemCode = UsesUniversalBouncer();
  in.bouncerRoom = gTargetCpuKind != CpuKind::Quendle;
  in.stackStart = gCompileInfo.stackStart;
  in.stackEnd = gCompileInfo.stackEnd;
  in.ramPage = static_cast<u8>(gCfgRams - gCfgLogr);
  in.heapSize = static_cast<u16>(gCfgHeap);
  in.assumeQuendleCpu = gBuildOptions.assumeQuendleCpu;
  in.includeTimeStamp = gBuildOptions.includeTimeStamp;
  return in;
}

u16 BuildStartupCodeOfBuild(i16 mode) {
  return static_cast<u16>(BuildStartupCode(mode, false, StartupInputsOfBuild()));
}

u16 StartupCodeSizeOfBuild() { return static_cast<u16>(BuildStartupCode(0, true, StartupInputsOfBuild())); }

u16 ProgramStartupBase(u16 biosCodeEnd) {
  // Off the Quendle the end is rounded up to a page before the table is added: 0x1234 gives 0x1300
  // + 0x100 = 0x1400, and 0x1300, already on a page boundary, gives 0x1400 too.
  if (gTargetCpuKind == CpuKind::Quendle) return biosCodeEnd;
  constexpr u16 kVectorTableSize = 0x100;
  return static_cast<u16>(((biosCodeEnd + 0xFF) & 0xFF00) + kVectorTableSize);
}

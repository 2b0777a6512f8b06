// The run-time routines that stand in for the block moves ldir and lddr when
// the Quendle's data waits are in use (the assembler calls them instead).
#pragma once

inline constexpr const char* kRtBlockCopyWaits = "ldir_func";
inline constexpr const char* kRtBlockCopyDownWaits = "lddr_func";

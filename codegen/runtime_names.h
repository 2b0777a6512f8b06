// Names of the run-time routines that the code calls from several places.
// The routine table (runtime_routines.cpp) holds each one's register
// contract and takes its name from here.
#pragma once

#include "asm/block_copy_routines.h"  // kRtBlockCopyWaits, kRtBlockCopyDownWaits

inline constexpr const char* kRtLoadLong = "llong_";
inline constexpr const char* kRtLoadLongShared = "llong_s";
inline constexpr const char* kRtStoreLong = "slong_";
inline constexpr const char* kRtStoreLongShared = "slong_s";
inline constexpr const char* kRtStoreLongProtected = "slong_ss";
inline constexpr const char* kRtStoreConst4 = "st4_";
inline constexpr const char* kRtStoreConst4Shared = "st4_s";
inline constexpr const char* kRtStoreConst4Protected = "st4_ss";
inline constexpr const char* kRtSwap4 = "swap4_";
inline constexpr const char* kRtBlockCopyShared = "doldir_s";
inline constexpr const char* kRtBitTest = "BIT";
inline constexpr const char* kRtBitTestInternal = "IBIT";
inline constexpr const char* kRtBitTestExternal = "EBIT";
inline constexpr const char* kRtBitReset = "RES";
inline constexpr const char* kRtBitResetInternal = "IRES";
inline constexpr const char* kRtBitResetExternal = "ERES";
inline constexpr const char* kRtBitSet = "SET";
inline constexpr const char* kRtBitSetInternal = "ISET";
inline constexpr const char* kRtBitSetExternal = "ESET";
inline constexpr const char* kRtUniversalBouncer = "_b_all";

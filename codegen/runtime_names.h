// Names of the run-time routines that operand moves and the emit helpers
// call, in one place until the run-time routine table takes them over. The
// registers each one takes and gives:
//   llong_, llong_s          HL = address -> BC:DE = the 4-byte value (s: shared)
//   slong_, slong_s, slong_ss HL = address, BC:DE = value (s: shared, ss: protected)
//   st4_, st4_s, st4_ss      Z180: HL = address, the 4 constant bytes follow the call
//   swap4_                   exchanges BC:DE with the 4 bytes under the return address
//   doldir_s, ldir_func      HL = source, DE = destination, BC = count
//   BIT, RES, SET (I.., E..: internal, external I/O space)
//                            stack [ret][address][bit number], the caller drops
//                            both words; BIT gives HL = 0 or 1
#pragma once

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
inline constexpr const char* kRtBlockCopyWaits = "ldir_func";
inline constexpr const char* kRtBitTest = "BIT";
inline constexpr const char* kRtBitTestInternal = "IBIT";
inline constexpr const char* kRtBitTestExternal = "EBIT";
inline constexpr const char* kRtBitReset = "RES";
inline constexpr const char* kRtBitResetInternal = "IRES";
inline constexpr const char* kRtBitResetExternal = "ERES";
inline constexpr const char* kRtBitSet = "SET";
inline constexpr const char* kRtBitSetInternal = "ISET";
inline constexpr const char* kRtBitSetExternal = "ESET";

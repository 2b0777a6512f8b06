// Names of the run-time routines that operand moves and the emit helpers
// call, in one place until the run-time routine table takes them over. The
// registers each one takes and gives:
//   llong_, llong_s          HL = address -> BC:DE = the 4-byte value (s: shared)
//   slong_, slong_s, slong_ss HL = address, BC:DE = value (s: shared, ss: protected)
//   st4_, st4_s, st4_ss      Z180: HL = address, the 4 constant bytes follow the call
//   swap4_                   exchanges BC:DE with the 4 bytes under the return address
//   doldir_s, ldir_func      HL = source, DE = destination, BC = count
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

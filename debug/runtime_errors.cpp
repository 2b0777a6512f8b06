/*
 * Turns the two register values of a run-time error stop into the text shown to the user.
 * RuntimeErrorText splits them into an address and an error code, then tries to name a source
 * line: first by stepping back a few bytes from the fault, then through FaultStatement, and
 * failing both it gives the bare address. Both ways check the function as well as the distance, so
 * that a statement of the preceding function is not blamed. The function records and the
 * debug-point table are only read here.
 */
#include "debug/runtime_errors.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "compcore/symbols/function_records.h"
#include "image/debug_points.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

// Indexed by code minus kFirstRuntimeErrorCode, so the order is the order of the codes and a new
// code needs its entry at the matching place.
constexpr int kMessages[kLastRuntimeErrorCode - kFirstRuntimeErrorCode + 1] = {
    kMsgRtIndexRange, kMsgRtPointerStore, kMsgRtStackOverflow, kMsgRtError231, kMsgRtError232, kMsgRtError233,
    kMsgRtError234,   kMsgRtError235,     kMsgRtError236,      kMsgRtError237, kMsgRtError238, kMsgRtError239,
    kMsgRtError240,   kMsgRtError241,     kMsgRtError242,      kMsgRtError243, kMsgRtError244, kMsgRtError245,
    kMsgRtError246,   kMsgRtError247,     kMsgRtError248,      kMsgRtError249, kMsgRtError250, kMsgRtError251,
    kMsgRtError252,   kMsgRtError253};

// How far back from the fault a statement start is looked for.
constexpr int kStatementSearch = 10;
constexpr int kErrorTextSize = 128;

}  // namespace

int RuntimeErrorMessage(int code) {
  if (code < kFirstRuntimeErrorCode || code > kLastRuntimeErrorCode) return 0;
  return kMessages[code - kFirstRuntimeErrorCode];
}

// Each record reaches up to the next one's start, so with starts 0x4000, 0x4100 and 0x4200 the
// address 0x4150 gives 1. The last record has no next start, so it also takes whatever no pair
// holds, even an address below the first start. Without records the result is -1.
int FindFunctionIndex(ADDR24 address) {
  // The records' starts, in the order the functions were compiled.
  std::vector<ADDR24> starts;
  for (const FunctionRecord* r = gFunctionRecords; r != nullptr; r = r->next) starts.push_back(r->start);
  const int count = static_cast<int>(starts.size());
  for (int i = 0; i + 1 < count; ++i) {
    if (!Addr24Less(address, starts[static_cast<size_t>(i)]) && Addr24Less(address, starts[static_cast<size_t>(i) + 1])) {
      return i;
    }
  }
  return count - 1;
}

const KBrkptInfo* FaultStatement(ADDR24 fault) {
  const FunctionRecord* holder = nullptr;
  // Unlike FindFunctionIndex this tests the record's own end, which counts as inside.
  for (const FunctionRecord* r = gFunctionRecords; r != nullptr && holder == nullptr; r = r->next) {
    if (!Addr24Less(fault, r->start) && !Addr24Less(r->end, fault)) holder = r;
  }
  if (holder == nullptr) return nullptr;
  const std::vector<KBrkptAtAddress>& points = gBrkptTable.ByAddress();
  // The search gives the first point past the fault, so the one before it is the nearest; at the
  // beginning of the table there is none.
  auto it = std::upper_bound(points.begin(), points.end(), KBrkptAtAddress{Addr24ToPhysical(fault), nullptr},
                             KBrkptAddressOrder{});
  if (it == points.begin()) return nullptr;
  const KBrkptInfo* point = std::prev(it)->point;
  // The nearest point may belong to code before the holder, which says nothing about this fault.
  return Addr24Less(point->address, holder->start) ? nullptr : point;
}

std::string RuntimeErrorText(u16 hl, u16 hlAlt) {
  // Only a logical address from 0xE000 up takes its bank from the high byte of HL. With HL =
  // 0x05E4 and HL' = 0xE123 the bank is 5 and the code 0xE4, which is 228.
  const ADDR24 address = hlAlt >= 0xE000 ? MakeAddr24(hl >> 8, hlAlt) : MakeAddr24(0, hlAlt);
  const int code = hl & 0xFF;
  char text[kResStringSize];
  const int message = RuntimeErrorMessage(code);
  if (message == 0) {
    FormatInto(text, sizeof text, LoadResString(kMsgRuntimeErrorUnknown), code);
    return text;
  }
  char error[kErrorTextSize];
  LoadResStringInto(message, error, sizeof error);
  const int region = FindFunctionIndex(address);
  ADDR24 at = address;
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  bool found = false;
  // Tries the fault itself and the nine bytes before it; on a hit the break keeps at on the
  // statement's address for the function check below.
  for (int i = 0; i < kStatementSearch; ++i, at = Addr24Add(at, -1)) {
    found = AddressToSource(at, &line, &column, &file);
    if (found) break;
  }
  found = found && FindFunctionIndex(at) == region;
  // A check's call can lie further from its statement's start than the
  // search looks: the statement of the function that holds the fault.
  if (const KBrkptInfo* statement = found ? nullptr : FaultStatement(address); statement != nullptr) {
    found = true;
    file = statement->file;
    line = statement->line;
  }
  if (found) {
    const size_t slash = file.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    FormatInto(text, sizeof text, LoadResString(kMsgRuntimeErrorInSource), error, name.c_str(), static_cast<int>(line));
  } else {
    FormatInto(text, sizeof text, LoadResString(kMsgRuntimeErrorAtAddress), error,
               static_cast<unsigned>(Addr24Bank(address)), static_cast<unsigned>(Addr24Logical(address)));
  }
  return text;
}

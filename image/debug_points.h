// The debug-point table: statement starts with their code addresses, for the
// debugger's lookups from an address to a source position and back. Points
// wait as pending until the next checkpoint, so that a restarted statement
// can drop them.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <memory_resource>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"
#include "support/addr24.h"

// The file name of a point (an interned string once the shared string type is
// in place).
using DebugPointFile = std::string;

struct KBrkptInfo {
  u16 line = 0;
  u16 column = 0;
  u16 startLine = 0;
  u16 startColumn = 0;
  u16 endLine = 0;
  u16 endColumn = 0;
  DebugPointFile file;
  ADDR24 address = 0;
};

// Orders points by file (the system's name order), then by range start.
struct KBrkptSrcOrder {
  bool operator()(const KBrkptInfo* a, const KBrkptInfo* b) const;
};

// The points and both orders draw on a pool of their own: a build registers
// one point per statement, and small allocations of the general heap cost
// more than the rest of the registration.
struct KBrkptTable {
  std::pmr::unsynchronized_pool_resource pool;
  std::pmr::deque<KBrkptInfo> all{&pool};  // creation order; addresses stay put
  std::pmr::multimap<const KBrkptInfo*, KBrkptInfo*, KBrkptSrcOrder> src2obj{&pool};
  std::pmr::multimap<u32, KBrkptInfo*> obj2src{&pool};  // by physical address
};
extern KBrkptTable gBrkptTable;

void ResetDebugPoints();
void BeginDebugPointFile(const DebugPointFile& file, u16 line, u8 column, ADDR24 address);
KBrkptInfo* RegisterDebugPoint(const DebugPointFile& file, u16 line, u16 column, ADDR24 address);
void EndDebugPointFile(u16 line, u16 column, ADDR24 address);
void SaveDebugPointState();
void RestoreDebugPointState(KBrkptTable& table);
size_t PendingDebugPointCount();

bool AddressToSource(ADDR24 address, u16* line, u8* column, DebugPointFile* file);
ADDR24 SourceToAddress(const DebugPointFile& file, u16 line, u8 column);

void dumpDebugPoints(const KBrkptTable& table, std::FILE* out);
void WriteDebugPointDump(std::FILE* out);

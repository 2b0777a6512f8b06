// The root memory map of a compile and the address directories through which
// a function in extended memory is exchanged for its root bouncer and back.
#pragma once

#include <algorithm>
#include <vector>

#include "isa/cpu_kind.h"
#include "support/addr24.h"

struct MemoryMap {
  u16 codeStart = 0;         // first byte of the start-up code
  u16 startupSize = 0;
  u16 reservedSizes[3] = {};  // 256, 32, and 256 with run-time pointer checks
  u16 startupFirst = 0, startupLast = 0;
  u16 vectorFirst = 0, vectorLast = 0;  // processors other than kind 1
  ADDR24 vectorBase = 0;
  u16 codeAfterStartup = 0;
  u16 dataTop = 0;
  u16 stackEnd = 0;
  u16 memoryTop = 0;
  u16 freeFirst = 0, freeLast = 0;
  u16 astkFirst = 0, astkLast = 0;
  u16 heapFirst = 0, heapLast = 0;
  u16 belowAreas = 0;  // highest byte left below the areas
  u16 codeExtentBelow = 0;  // one below the first code byte of the program
  u16 codeExtentAbove = 0;  // one above its last code byte
  u16 pointerCheckTable = 0;  // the 256-byte page table of pointer checks (root code); 0 without them
};

extern MemoryMap gMemoryMap;
extern i16 gCfgLogr;
// The variable address reached at #endcommon; the memory map stores the
// memory top in its low word.
extern ADDR24 gCommonAreaEnd;

// What the memory map asks of code generation, the parameter file and the
// link settings. The compiler's answers (CompilerMemoryLayout, defined with
// the compile driver, set on first use) are in force unless a test installs
// its own.
class MemoryLayoutHost {
 public:
  virtual ~MemoryLayoutHost() = default;
  virtual CpuKind TargetCpuKind() const = 0;
  virtual u16 FirstRootCodeAddress() const = 0;  // current address of the first root code cache
  virtual u16 StartupCodeSize() const = 0;       // size of the start-up code, built without emitting
  virtual bool PointerChecks() const = 0;        // run-time pointer checks (ptr)
  virtual u16 FreeSize() const = 0;              // free, astk, heap of the parameter file
  virtual u16 AuxStackSize() const = 0;
  virtual u16 HeapSize() const = 0;
  virtual ADDR24 VariableCacheCurrent() const = 0;  // current address of the static-variable cache
  // Start, size and direction (1 upward) of the static-variable cache's origin;
  // false (after reporting it) when the cache has none.
  virtual bool VariableCacheOrigin(ADDR24* start, u32* size, int* direction) const = 0;
  virtual bool FlashReload() const = 0;
  virtual bool LinkUsesTcp() const = 0;
  virtual u32& BiosCodeEnd() = 0;
  virtual void SetCommonAreaEndLow(u16 top) = 0;
};

// Installs a host (not owned); null restores the compiler's.
void SetMemoryLayoutHost(MemoryLayoutHost* host);
void SetStandardMemoryLayoutHost(MemoryLayoutHost* host);
MemoryLayoutHost& GetMemoryLayoutHost();

// The logical address with the bank of the current data origin when inside it.
ADDR24 Addr24InCurrentOrigin(u16 logical);
// Fills the defaults of the root memory map.
void SetMemoryLayoutDefaults(u16 start);
// Derives the rest of the root memory map.
void ComputeMemoryMap(u16 stackEnd);

// Keys held in ascending order with values beside them; lookups bisect.
template <class T>
class CCAddrDirectory {
 public:
  void Add(T key, T value) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    auto at = it - keys_.begin();
    keys_.insert(it, key);
    values_.insert(values_.begin() + at, value);
  }
  bool Find(T key, T* value) const {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (it == keys_.end() || *it != key) return false;
    *value = values_[static_cast<std::size_t>(it - keys_.begin())];
    return true;
  }
  void Clear() {
    keys_.clear();
    values_.clear();
  }
  std::size_t Size() const { return keys_.size(); }

 private:
  std::vector<T> keys_;
  std::vector<T> values_;
};

extern CCAddrDirectory<ADDR24> gRootAddrDirectory;
extern CCAddrDirectory<ADDR24> gWindowAddrDirectory;

ADDR24 RemapRootAddress(ADDR24 a);
ADDR24 RemapXmemAddress(ADDR24 a);

// Empties the map and both directories.
void ResetMemoryMap();

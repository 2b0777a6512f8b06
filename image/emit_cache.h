// Emit caches: every code and data byte goes through the cache of its memory
// segment, which buffers a window of target addresses and writes the held run
// to the image as one block.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "image/opcode_capture.h"
#include "isa/cpu_kind.h"
#include "platform/types.h"
#include "resources/message_names.h"
#include "support/addr24.h"
#include "support/byte_runs.h"

struct OriginDirective;

// A byte buffer that empties itself through Flush when full.
class CacheBuffer {
 public:
  CacheBuffer(i32 direction, i16 capacity);
  virtual ~CacheBuffer() = default;
  virtual void Reset();
  virtual bool Flush();

  void PutByte(u8 b);
  void CopyFrom(const CacheBuffer& other);
  // Index of the first held byte: the buffer's front upward, the cursor downward.
  std::size_t HeldStart() const { return direction > 0 ? 0 : static_cast<std::size_t>(cursor); }

  i32 direction;
  i16 count = 0;
  i16 cursor = 0;
  i16 capacity;
  std::vector<u8> bytes;
};

// Segment kinds (origin directive kinds) and their names.
const char* SegmentName(i32 kind);

// Where a cache stands at a statement checkpoint: its place and the bytes it
// holds (none once the checkpoint has flushed it). Direction, capacity and
// messages are the cache's own for its life, so a mark goes back into the
// cache it was taken from only.
struct EmitCacheMark {
  ADDR24 start = 0;
  ADDR24 current = 0;
  OriginDirective* origin = nullptr;
  i16 count = 0;
  i16 cursor = 0;
  i16 started = 0;
  u8 noOriginArmed = 1;
  std::vector<u8> held;  // the held bytes, when count is not 0
};

class EmitCache : public CacheBuffer {
 public:
  EmitCache(i32 direction, i16 capacity, i32 overflowMessage, i32 segmentKind);

  void Reset() override;
  bool Flush() override;
  // True when one of the n bytes from the current address on may be the
  // one an armed opcode capture waits for (the same logical address): such
  // bytes go one by one to BeforeStore. A capture that waits for another
  // address lets them pass.
  bool MayCaptureWithin(int n) const {
    return capturesOpcodes_ && gOpcodeCaptureSlot != nullptr &&
           static_cast<u16>(Addr24Logical(gOpcodeCaptureAddress) - Addr24Logical(current)) < n;
  }
  // One byte at the current address; returns the address after it. Inline
  // for the common byte (room in the buffer, no missing origin to warn of,
  // not the byte an opcode capture waits for); the rest goes through
  // EmitByteSlow.
  ADDR24 EmitByte(u8 b) {
    if (count >= capacity || MayCaptureWithin(1) ||
        (origin == nullptr && noOriginArmed == 1 && gTargetCpuKind == CpuKind::Quendle))
      return EmitByteSlow(b);
    if (direction < 0) --cursor;
    bytes[static_cast<std::size_t>(cursor)] = b;
    if (direction > 0) ++cursor;
    ++count;
    current = MakeAddr24(Addr24Bank(current), static_cast<u32>(Addr24Logical(current) + direction));
    return current;
  }
  // True when n bytes in turn would each take EmitByte's common way upward:
  // PutRun may then put them at once.
  bool TakesRun(int n) const {
    return direction > 0 && n >= 0 && count + n <= capacity && !MayCaptureWithin(n) &&
           !(origin == nullptr && noOriginArmed == 1 && gTargetCpuKind == CpuKind::Quendle);
  }
  // The n bytes as EmitByte puts them one by one, when TakesRun(n).
  ADDR24 PutRun(const u8* data, int n) {
    CopyByteRun(bytes.data() + cursor, data, static_cast<std::size_t>(n));
    cursor = static_cast<i16>(cursor + n);
    count = static_cast<i16>(count + n);
    current = MakeAddr24(Addr24Bank(current), static_cast<u32>(Addr24Logical(current) + n));
    return current;
  }
  virtual ADDR24 EmitByteAt(ADDR24 address, u8 b);
  virtual void EmitByteArray(const u8* data, int n);
  virtual void Fill(u8 b, int n);
  virtual void ArmNoOriginWarning();
  virtual void FlushSegment();
  virtual void CheckRoom();
  virtual bool CrossPage(int n, bool emitJump);
  virtual int PageNumber();
  virtual void ClearSegmentUsed();
  virtual bool BlocksReturnToRoot();
  virtual void EnsureRoom();
  virtual void ReportOverflow();
  virtual void CheckPage();
  virtual bool PassesOriginEnd(int n);
  virtual void JumpToFollowingOrigin();
  virtual void WriteBlock(ADDR24 address, int n, const u8* data);
  virtual void ReadBlock(ADDR24 address, int n, u8* out);
  virtual bool IsSegmentUsed();
  virtual bool IsNullCache() const { return false; }

  void StartAt(ADDR24 address);
  i16 OffsetOf(ADDR24 address) const;
  u8 ReadByte(ADDR24 address);
  ADDR24 RestartAt(ADDR24 address);
  void RestartAtOrigin();
  OriginDirective& GetOrigin() const;
  bool IsAtOriginStart() const;
  void WarnNoOrigin();
  void Assign(const EmitCache& other);
  // A checkpoint's mark, and the way back to it. Inline: a mark is taken
  // before every statement, mostly of a cache just flushed.
  void SaveMark(EmitCacheMark* mark) const {
    mark->start = start;
    mark->current = current;
    mark->origin = origin;
    mark->count = count;
    mark->cursor = cursor;
    mark->started = started;
    mark->noOriginArmed = noOriginArmed;
    if (count != 0) SaveHeldBytes(mark);
  }
  void ReturnToMark(const EmitCacheMark& mark);

  ADDR24 start = 0;
  ADDR24 current = 0;
  i32 overflowMessage;
  i32 segmentKind;
  u8 noOriginArmed = 1;
  OriginDirective* origin = nullptr;
  i16 started = 0;

 protected:
  // The byte stored for a data cache: narrowed; code caches offer it to the
  // opcode capture first.
  virtual void BeforeStore(ADDR24 address, u8 b);
  // Set by the code caches, whose BeforeStore hands the byte to an armed
  // opcode capture.
  bool capturesOpcodes_ = false;

 private:
  ADDR24 EmitByteSlow(u8 b);
  void SaveHeldBytes(EmitCacheMark* mark) const;
};

// Code caches offer every byte to the fixup module's opcode capture.
class EmitCacheForCode : public EmitCache {
 public:
  EmitCacheForCode(i32 direction, i16 capacity, i32 segmentKind, i32 overflowMessage = kMsgCodeSpaceFull)
      : EmitCache(direction, capacity, overflowMessage, segmentKind) {
    capturesOpcodes_ = true;
  }
  void Reset() override;
  void ReportOverflow() override;
  // Without an origin, the code must stay below top when one is set.
  bool PassesOriginEnd(int n) override;

  // The first physical address the code must not reach when no origin
  // bounds it (the build sets it from the processor's memory configuration).
  std::optional<u32> top;

 protected:
  void BeforeStore(ADDR24 address, u8 b) override;
};

class RootCache : public EmitCacheForCode {
 public:
  RootCache() : EmitCacheForCode(1, 4096, 1, kMsgRootCodeFull) {}
  void FlushSegment() override;
  void JumpToFollowingOrigin() override;
  void ClearSegmentUsed() override { used_ = false; }
  bool IsSegmentUsed() override { return used_; }

 private:
  bool used_ = false;
};

class XmemCache : public EmitCacheForCode {
 public:
  explicit XmemCache(i16 capacity = 8192) : EmitCacheForCode(1, capacity, 2, kMsgXmemCodeFull) {}
  void FlushSegment() override;
  void ClearSegmentUsed() override { used_ = false; }
  bool IsSegmentUsed() override { return used_; }
  bool CrossPage(int n, bool emitJump) override;
  void ReportOverflow() override;
  void CheckPage() override;
  void JumpToFollowingOrigin() override;

 private:
  bool used_ = false;
};

class NullCache : public EmitCacheForCode {
 public:
  NullCache() : EmitCacheForCode(1, 32, 0) {}
  void WriteBlock(ADDR24, int, const u8*) override {}
  bool IsNullCache() const override { return true; }
};

// The code of one watch expression, kept apart from the program's image.
struct WatchCodeCapture {
  ADDR24 start = 0;
  std::vector<u8> bytes;  // from start on
};

class WatchCache : public EmitCacheForCode {
 public:
  WatchCache() : EmitCacheForCode(1, 256, 3) {}
  void CheckPage() override {}
  // While a capture is set, the bytes go into it (and are read back from it)
  // instead of the image.
  void SetCapture(WatchCodeCapture* capture) { capture_ = capture; }
  void WriteBlock(ADDR24 address, int n, const u8* data) override;
  void ReadBlock(ADDR24 address, int n, u8* out) override;

 private:
  WatchCodeCapture* capture_ = nullptr;
};

class EmitCacheForData : public EmitCache {
 public:
  EmitCacheForData(i32 direction, i16 capacity, i32 segmentKind, i32 overflowMessage = kMsgVariableSpaceFull)
      : EmitCache(direction, capacity, overflowMessage, segmentKind) {}
};

class ConstantCache : public EmitCacheForData {
 public:
  ConstantCache() : EmitCacheForData(1, 1024, 7, kMsgConstantSpaceFull) {}
  int PageNumber() override;
  void ReportOverflow() override;
};

class VariableCache : public EmitCacheForData {
 public:
  explicit VariableCache(i32 segmentKind) : EmitCacheForData(-1, 256, segmentKind, kMsgVariableSpaceFull) {}
  void WriteBlock(ADDR24, int, const u8*) override {}
  void ReportOverflow() override;
};

// The cache instances and the current-cache pointers.
extern NullCache gNullCache;
extern EmitCache* gRootCodeCache;
extern EmitCache* gXmemCodeCache;
extern EmitCache* gWatchCodeCache;
extern EmitCache* gConstantCachePtr;
extern EmitCache* gVariableCachePtr;
extern EmitCache* gVariableCache2Ptr;
extern EmitCache* gCurrentCodeCache;
extern EmitCache* gCurrentDataCache;

struct EmitCacheSet {
  RootCache root;
  XmemCache xmem;
  std::unique_ptr<XmemCache> debugXmem;    // made by an origin with `debug`
  std::unique_ptr<XmemCache> nodebugXmem;  // made by an origin with `nodebug`
  WatchCache watch;
  ConstantCache constants;
  VariableCache variables{4};
  VariableCache watchVariables{6};
};
EmitCacheSet& DriverCaches();

// Points the current-cache pointers at the driver's caches.
void PointAtEmitCacheSet();
// The same, with root code current (code and data).
void SelectEmitCacheSet();
// Rebuilds every cache empty and unplaced (test and compile isolation).
void ResetEmitCaches();

ADDR24 CurrentCodeAddress();

// The end of a compile: extended-memory code ending at an odd address gets
// one 0 byte, then every segment is flushed (with the room check); a BIOS
// compile also checks the room of its code and variable caches.
void FinishCompileCaches(bool watchCompile, bool compilingBios);

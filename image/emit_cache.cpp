/*
 * Collects bytes emitted at consecutive target addresses in a buffer per segment and hands each
 * held run to WriteBlock, which by default passes it on to EmitDownloadBytes. A cache is first
 * placed by StartAt, RestartAt or RestartAtOrigin; from then on start is where the held run began
 * and current is where the next byte goes. PutByte flushes a full buffer through the virtual
 * Flush, while FlushSegment and RestartAt flush earlier. Reads and patches choose between buffer
 * and image by OffsetOf. Questions of room, page crossing and jumps to another origin are passed
 * to ImageHost.
 */
#include "image/emit_cache.h"

#include <algorithm>

#include "image/download_listing.h"
#include "image/image_hooks.h"
#include "image/image_report.h"
#include "image/opcode_capture.h"
#include "image/origins.h"
#include "isa/cpu_kind.h"
#include "resources/message_names.h"

namespace {

// Indexed by the segmentKind the caches are constructed with: 1 for RootCache, 2 for XmemCache, 3
// for WatchCache, 4 and 6 for the two variable caches, 7 for ConstantCache. Entry 0 also answers
// for kinds out of range.
const char* const kSegmentNames[8] = {"unknown",  "#rcodorg", "#xcodorg", "#wcodorg",
                                      "#rvarorg", "#xvarorg", "#wvarorg", "#rconorg"};

}  // namespace

const char* SegmentName(i32 kind) { return (kind >= 0 && kind < 8) ? kSegmentNames[kind] : kSegmentNames[0]; }

CacheBuffer::CacheBuffer(i32 dir, i16 cap) : direction(dir), capacity(cap), bytes(static_cast<size_t>(cap)) {
  cursor = direction > 0 ? 0 : capacity;
}

void CacheBuffer::Reset() {
  count = 0;
  cursor = direction > 0 ? 0 : capacity;
}

bool CacheBuffer::Flush() {
  CacheBuffer::Reset();
  return true;
}

// Flush is virtual, so in an EmitCache a full buffer is written out before it is emptied. Downward
// the cursor moves before the store: with capacity 256 it starts at 256 and the first byte lands
// at index 255.
void CacheBuffer::PutByte(u8 b) {
  if (count >= capacity) Flush();
  if (direction < 0) {
    --cursor;
    ++count;
    bytes[static_cast<size_t>(cursor)] = b;
  } else {
    bytes[static_cast<size_t>(cursor)] = b;
    ++cursor;
    ++count;
  }
}

// The fields are taken over before the bytes because HeldStart depends on direction and cursor.
void CacheBuffer::CopyFrom(const CacheBuffer& other) {
  direction = other.direction;
  count = other.count;
  cursor = other.cursor;
  capacity = other.capacity;
  // Only the bytes held are copied (a checkpoint per statement copies caches
  // that are mostly empty); the others are written before they are read.
  if (bytes.size() != other.bytes.size()) {
    bytes = other.bytes;
    return;
  }
  if (count == 0) return;  // the rule after a checkpoint's flush
  const std::size_t first = HeldStart();
  std::copy_n(other.bytes.begin() + static_cast<std::ptrdiff_t>(first), static_cast<std::size_t>(count),
              bytes.begin() + static_cast<std::ptrdiff_t>(first));
}

EmitCache::EmitCache(i32 dir, i16 cap, i32 overflow, i32 kind)
    : CacheBuffer(dir, cap), overflowMessage(overflow), segmentKind(kind) {}

void EmitCache::Reset() { CacheBuffer::Reset(); }

bool EmitCache::Flush() {
  if (count <= 0) return false;
  if (direction > 0) {
    WriteBlock(start, count, bytes.data());
  } else {
    WriteBlock(current, count, bytes.data() + cursor);
  }
  // StartAt must come before Reset: the code caches' Reset sets current back to start, which would
  // otherwise rewind to the beginning of the run just written.
  StartAt(current);
  Reset();
  return true;
}

void EmitCache::BeforeStore(ADDR24, u8) {}

ADDR24 EmitCache::EmitByteSlow(u8 b) {
  if (origin == nullptr) WarnNoOrigin();
  // The capture sees the byte while current is still its own address; current advances only after
  // the store, and its bank stays the same.
  BeforeStore(current, b);
  PutByte(b);
  current = MakeAddr24(Addr24Bank(current), static_cast<u32>(Addr24Logical(current) + direction));
  return current;
}

// Patches or places a byte without moving current or count.
ADDR24 EmitCache::EmitByteAt(ADDR24 address, u8 b) {
  if (origin == nullptr) WarnNoOrigin();
  // Only a code cache's byte with a capture armed has anywhere to go first
  // (EmitByte's test).
  if (capturesOpcodes_ && gOpcodeCaptureSlot != nullptr) BeforeStore(address, b);
  i16 offset = OffsetOf(address);
  if (offset == -3) {
    ReportLiteral(AsmSeverity::Error, kMsgCacheUninitialized, ImageHost().ReportColumn(), "Using uninitialized cache.");
    return address;
  }
  // Inside the window the held byte changes; outside it (and at the current
  // address, which holds no byte yet) the byte goes straight to the image.
  if (offset >= 0 && direction > 0 && offset < count) {
    bytes[static_cast<size_t>(offset)] = b;
  } else {
    WriteBlock(address, 1, &b);
  }
  return address;
}

void EmitCache::EmitByteArray(const u8* data, int n) {
  if (TakesRun(n)) {
    PutRun(data, n);
    return;
  }
  // Taken, for instance, when the run does not fit. With capacity 1024 and 1000 bytes held, 30
  // more fill the buffer with the first 24; the 25th triggers the flush and the last 6 open the
  // next block.
  for (int i = 0; i < n; ++i) EmitByte(data[i]);
}

void EmitCache::Fill(u8 b, int n) {
  for (int i = 0; i < n; ++i) EmitByte(b);
}

// WarnNoOrigin disarms itself after one report, so this is what allows a further one.
void EmitCache::ArmNoOriginWarning() { noOriginArmed = 1; }

void EmitCache::FlushSegment() {
  // A segment that received no byte needs no origin.
  if (origin == nullptr && Addr24Equal(current, start) == 0) WarnNoOrigin();
  // The room is checked while start still marks the beginning of the held run; Flush moves it up
  // to current.
  CheckRoom();
  Flush();
}

// Neutral defaults for caches without pages, jumps or a used mark; subclasses override what
// applies to them.
int EmitCache::PageNumber() { return 0; }
void EmitCache::ClearSegmentUsed() {}
bool EmitCache::BlocksReturnToRoot() { return false; }
void EmitCache::ReportOverflow() {}
void EmitCache::CheckPage() {}
bool EmitCache::CrossPage(int, bool) { return false; }
void EmitCache::JumpToFollowingOrigin() {}
bool EmitCache::IsSegmentUsed() { return false; }

// True when the address after n more bytes lies beyond the origin's last byte. Upward from 0x1000
// with size 0x100 the last byte is 0x10FF: at 0x10F0, 15 bytes still pass the test and 16 do not.
// An origin without a cache counts as upward.
bool EmitCache::PassesOriginEnd(int n) {
  OriginDirective& o = GetOrigin();
  bool upward = o.cache == nullptr || o.cache->direction > 0;
  if (upward) {
    ADDR24 last = Addr24Add(o.start, static_cast<i32>(o.size) - 1);
    return Addr24Less(last, Addr24Add(current, n));
  }
  ADDR24 last = Addr24Add(o.start, 1 - static_cast<i32>(o.size));
  return Addr24Less(Addr24Add(current, -n), last);
}

void EmitCache::WriteBlock(ADDR24 address, int n, const u8* data) {
  EmitDownloadBytes(static_cast<u16>(n), address, data);
}

void EmitCache::ReadBlock(ADDR24 address, int n, u8* out) { ReadShadowImage(address, n, out); }

void WatchCache::WriteBlock(ADDR24 address, int n, const u8* data) {
  if (capture_ == nullptr) {
    EmitCache::WriteBlock(address, n, data);
    return;
  }
  const i32 offset = Addr24Distance(address, capture_->start);
  // A block that begins before the capture's start is dropped whole, including any part that would
  // reach into it.
  if (offset < 0 || n < 0) return;  // before the watch's code: not its byte
  const size_t end = static_cast<size_t>(offset) + static_cast<size_t>(n);
  // The capture grows to the end of the block, and a gap left before it reads as 0. Writes inside
  // the present size overwrite in place.
  if (capture_->bytes.size() < end) capture_->bytes.resize(end, 0);
  std::copy(data, data + n, capture_->bytes.begin() + offset);
}

void WatchCache::ReadBlock(ADDR24 address, int n, u8* out) {
  if (capture_ == nullptr) {
    EmitCache::ReadBlock(address, n, out);
    return;
  }
  const i32 offset = Addr24Distance(address, capture_->start);
  for (int i = 0; i < n; ++i) {
    const i64 at = static_cast<i64>(offset) + i;
    // Places outside the captured bytes read as 0, unlike the shadow image's 0xFF.
    out[i] = at >= 0 && static_cast<size_t>(at) < capture_->bytes.size() ? capture_->bytes[static_cast<size_t>(at)] : 0;
  }
}

// Moves only the addresses. Count and cursor stay, so bytes still held would later be written as
// if emitted from the new address; flush or reset first.
void EmitCache::StartAt(ADDR24 address) {
  start = current = address;
  started = 1;
}

// Distance from start, or a negative code: -3 not placed yet, -2 before start, -1 beyond current.
// Current itself is not beyond: in an upward cache it yields count, one past the last held byte,
// so callers also test against count.
i16 EmitCache::OffsetOf(ADDR24 address) const {
  if (!started) return -3;
  if (Addr24Less(address, start)) return -2;
  if (Addr24Less(current, address)) return -1;
  return static_cast<i16>(Addr24ToPhysical(address) - Addr24ToPhysical(start));
}

u8 EmitCache::ReadByte(ADDR24 address) {
  i16 offset = OffsetOf(address);
  if (offset == -1 || offset == -3) {
    ReportNumbered(AsmSeverity::Error, kMsgCodeNotEmitted, ImageHost().ReportColumn());
    return 0;
  }
  // Bytes before start have left the buffer and are read back through ReadBlock, as is anything in
  // a downward cache.
  if (offset == -2 || offset >= count || direction < 0) {
    u8 b = 0;
    ReadBlock(address, 1, &b);
    return b;
  }
  return bytes[static_cast<size_t>(offset)];
}

ADDR24 EmitCache::RestartAt(ADDR24 address) {
  if (started) Flush();
  StartAt(address);
  return address;
}

// Unlike RestartAt this does not flush, so the buffer has to be empty already. Without an origin
// the place comes from gNullOrigin.
void EmitCache::RestartAtOrigin() { StartAt(GetOrigin().current); }

OriginDirective& EmitCache::GetOrigin() const { return origin != nullptr ? *origin : gNullOrigin; }

bool EmitCache::IsAtOriginStart() const { return Addr24Equal(GetOrigin().start, current) != 0; }

void EmitCache::WarnNoOrigin() {
  // The Z180 declares no origins: the build places its caches.
  if (gTargetCpuKind != CpuKind::Quendle) return;
  if (noOriginArmed == 1 && !IsNullCache()) {
    ReportNumbered(AsmSeverity::Error, kMsgNoSegmentOrigin, ImageHost().ReportColumn(), SegmentName(segmentKind));
    noOriginArmed = 0;
  }
}

// Members added by subclasses, such as top, the used mark and the watch capture, are not copied.
void EmitCache::Assign(const EmitCache& other) {
  CopyFrom(other);
  start = other.start;
  current = other.current;
  overflowMessage = other.overflowMessage;
  segmentKind = other.segmentKind;
  noOriginArmed = other.noOriginArmed;
  origin = other.origin;
  started = other.started;
}

void EmitCache::SaveHeldBytes(EmitCacheMark* mark) const {
  const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(HeldStart());
  mark->held.assign(from, from + count);
}

// Bytes flushed since the mark was taken are not withdrawn from the image here.
void EmitCache::ReturnToMark(const EmitCacheMark& mark) {
  start = mark.start;
  current = mark.current;
  origin = mark.origin;
  count = mark.count;
  cursor = mark.cursor;
  started = mark.started;
  noOriginArmed = mark.noOriginArmed;
  // Count decides, not the size of held: SaveMark leaves held untouched when the cache is empty,
  // so a reused mark may still carry older bytes.
  if (count == 0) return;
  std::copy(mark.held.begin(), mark.held.end(), bytes.begin() + static_cast<std::ptrdiff_t>(HeldStart()));
}

// Discards the held bytes together with their addresses: current returns to start, so the next
// byte takes the place of the first one dropped.
void EmitCacheForCode::Reset() {
  CacheBuffer::Reset();
  current = start;
}

void EmitCacheForCode::ReportOverflow() { ReportNumbered(AsmSeverity::Fatal, overflowMessage, ImageHost().ReportColumn()); }

// An origin takes precedence over top. Reaching top exactly already counts as passing.
bool EmitCacheForCode::PassesOriginEnd(int n) {
  if (origin != nullptr || !top) return EmitCache::PassesOriginEnd(n);
  return Addr24ToPhysical(current) + static_cast<u32>(n) >= *top;
}

// MayCaptureWithin compares logical addresses only and can send a byte here that is not the
// awaited one, so the address is compared again.
void EmitCacheForCode::BeforeStore(ADDR24 address, u8 b) {
  // Most bytes have no fixup waiting for them, and an armed capture waits
  // for the byte of one address only.
  if (gOpcodeCaptureSlot != nullptr && Addr24Equal(address, gOpcodeCaptureAddress))
    ImageHost().CaptureOpcodeByte(address, b);
}

void RootCache::FlushSegment() {
  EmitCache::FlushSegment();
  // Set even when the flush had nothing to write; ClearSegmentUsed takes it back.
  used_ = true;
}


void XmemCache::FlushSegment() {
  EmitCache::FlushSegment();
  used_ = true;
}

void EmitCache::CheckRoom() { ImageHost().CheckRoom(*this); }

void EmitCache::EnsureRoom() { ImageHost().EnsureRoom(*this); }

void XmemCache::CheckPage() { CrossPage(0, true); }

bool XmemCache::CrossPage(int n, bool emitJump) { return ImageHost().CrossPage(*this, n, emitJump); }

void RootCache::JumpToFollowingOrigin() { ImageHost().JumpToFollowingOrigin(*this); }

void XmemCache::JumpToFollowingOrigin() { ImageHost().JumpToFollowingOrigin(*this); }

void XmemCache::ReportOverflow() { ReportNumbered(AsmSeverity::Fatal, kMsgXmemCodeFull, ImageHost().ReportColumn()); }

// Pages are 4096 bytes and numbered from 1: logical address 0x2345 gives 2 + 1 = 3.
int ConstantCache::PageNumber() { return Addr24Logical(current) / 4096 + 1; }

void ConstantCache::ReportOverflow() { ReportNumbered(AsmSeverity::Fatal, kMsgConstantSpaceFull, ImageHost().ReportColumn()); }

void VariableCache::ReportOverflow() { ReportNumbered(AsmSeverity::Fatal, kMsgVariableSpaceFull, ImageHost().ReportColumn()); }

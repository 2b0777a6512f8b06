// Growable arrays for the preprocessor: text lines and their parallel
// position maps. A text buffer is also a reader that understands the
// expansion markers of the macro expander and can refill itself from the
// next logical line.
//
// A text buffer is plain (its bytes are the text) or carries markers; then an
// escape byte of the text is stored doubled, so that no text reads as a marker.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "platform/types.h"

// An expansion marker: escape, Ctrl-Z, group separator, then a signed byte m;
// m = -k opens an expansion of active-macro slot k, m = +k closes it.
inline constexpr char kMarkEsc = 27;
inline constexpr char kMark2 = 26;
inline constexpr char kMark3 = 29;
inline constexpr int kMarkerSize = 4;

// The bytes of the unit at p in a buffer that carries markers, `left` bytes
// remaining: a marker, a doubled escape byte (one character), or one byte.
inline int MarkedUnitSize(const char* p, int left) {
  if (left >= 2 && p[0] == kMarkEsc) {
    if (p[1] == kMarkEsc) return 2;
    if (left >= kMarkerSize && p[1] == kMark2 && p[2] == kMark3) return kMarkerSize;
  }
  return 1;
}
// The largest storage block a buffer may have.
inline constexpr int kExpandableBufferLimit = 0xFFFB;

template <typename T>
class ExpandableBuffer;

// Adds +1 (direction 1) or -1 (direction -1) times the marker's effect to the
// activity counter of the macro in the marker's slot.
void ApplyExpansionMarker(signed char m, int direction);
// Reads the next logical line into the buffer (see ExpandableBuffer::Refill).
void RefillExpandableBuffer(ExpandableBuffer<char>* buffer);
// Ends the compile with the "line too long" fatal error.
[[noreturn]] void ReportBufferTooLong();
extern i16 gEndOfInput;

template <typename T>
class ExpandableBuffer {
 public:
  ExpandableBuffer() { Reset(); }
  ~ExpandableBuffer() {
    if (data != &inlineElement) std::free(data);
  }
  ExpandableBuffer(const ExpandableBuffer&) = delete;
  ExpandableBuffer& operator=(const ExpandableBuffer&) = delete;

  void Reset() {
    refill = 0;
    refilled = 0;
    Clear();
  }

  void Clear() {
    end = pos = 0;
    data[0] = 0;
    hiddenBytes = 0;
    pendingMarks.clear();
    if (refill == 0) {
      echoMarks = 0;
      applyMarks = 0;
      markEcho = nullptr;
      recorder = nullptr;
      current = 0;
      pushedBack = 0;
    }
  }

  [[gnu::noinline, gnu::cold]] void Grow(int n) {
    int step = n > 512 ? n : 512;
    if (allocBytes + step * static_cast<int>(sizeof(T)) > kExpandableBufferLimit) ReportBufferTooLong();
    allocBytes = static_cast<u16>(allocBytes + step * sizeof(T));
    capacity = static_cast<u16>(capacity + step);
    if (allocBytes <= blockBytes) return;
    // The heap block at least doubles, so that a buffer filled in steps is
    // copied a few times and not once per step.
    int doubled = 2 * blockBytes < kExpandableBufferLimit ? 2 * blockBytes : kExpandableBufferLimit;
    int bytes = allocBytes > doubled ? allocBytes : doubled;
    if (data == &inlineElement) {
      T* block = static_cast<T*>(std::malloc(static_cast<size_t>(bytes)));
      if (block == nullptr) throw std::bad_alloc();
      block[0] = inlineElement;
      data = block;
    } else {
      T* block = static_cast<T*>(std::realloc(data, static_cast<size_t>(bytes)));
      if (block == nullptr) throw std::bad_alloc();
      data = block;
    }
    blockBytes = bytes;
  }

  void Put(T x) {
    if (pos + 2 >= capacity) [[unlikely]] Grow(1);
    data[pos++] = x;
    end = pos;
    data[end] = 0;
  }

  // Makes room for n more elements as n calls of Put would, so that a block
  // too long for the buffer fails where the single elements would.
  void ReserveAsPuts(int n) {
    while (pos + n + 1 >= capacity) Grow(1);
  }

  void PutBlock(const T* p, int n) {
    if (n <= 0) return;
    if (n + pos + 1 >= capacity) Grow(n);
    std::memcpy(data + pos, p, static_cast<size_t>(n) * sizeof(T));
    pos = static_cast<u16>(pos + n);
    end = pos;
    data[end] = 0;
  }

  void Fill(T x, int n) {
    for (int i = 0; i < n; ++i) Put(x);
  }

  // Cuts the buffer back to n elements.
  void Truncate(int n) {
    if (n < end) {
      end = pos = static_cast<u16>(n);
      data[end] = 0;
    }
  }

  T Last() const { return end > 0 ? data[end - 1] : T(0); }

  // Appends a character of the text (text buffers).
  void PutText(char c) {
    if (c == kMarkEsc && markers) Put(static_cast<T>(c));
    Put(static_cast<T>(c));
  }

  // Appends n characters of plain text (text buffers).
  void PutTextBlock(const char* p, int n) {
    while (markers && n > 0) {
      const void* esc = std::memchr(p, kMarkEsc, static_cast<size_t>(n));
      if (esc == nullptr) break;
      int run = static_cast<int>(static_cast<const char*>(esc) - p);
      PutBlock(p, run);
      PutText(kMarkEsc);
      p += run + 1;
      n -= run + 1;
    }
    PutBlock(p, n);
  }

  // Appends what src has not handed out yet (text buffers); a plain buffer
  // takes only from a plain one.
  void Append(ExpandableBuffer& src) {
    if (src.pushedBack) {
      for (signed char m : src.pendingMarks) PutMarker(m);
      if (src.current != 0) PutText(src.current);
    }
    if (src.markers) {
      PutBlock(src.data + src.pos, src.end - src.pos);
    } else {
      PutTextBlock(src.data + src.pos, src.end - src.pos);
    }
    src.pos = src.end;
    src.pushedBack = 0;
  }

  void PutMarker(signed char m) {
    Put(static_cast<T>(kMarkEsc));
    Put(static_cast<T>(kMark2));
    Put(static_cast<T>(kMark3));
    Put(static_cast<T>(static_cast<char>(m)));
  }

  // ---- reading (text buffers) ----

  T NextElement() {
    T c = data[pos];
    if (c != 0) {
      ++pos;
      return c;
    }
    if (refill != 0 && gEndOfInput == 0) {
      Refill();
      c = data[pos];
      if (c != 0) ++pos;
    }
    return c;
  }

  T PeekAhead(int k) const {
    for (int i = 0; i < k; ++i)
      if (data[pos + i] == 0) return 0;
    return data[pos + k];
  }

  char GetChar() {
    if (!pushedBack) {
      // The common case: a character that is not an escape byte.
      char c = static_cast<char>(data[pos]);
      if (c != 0 && (c != kMarkEsc || !markers)) {
        ++pos;
        pendingMarks.clear();
        current = c;
        if (recorder != nullptr) recorder->PutText(c);
        return c;
      }
    }
    if (pushedBack) {
      for (signed char m : pendingMarks) ApplyExpansionMarker(m, 1);
      pushedBack = 0;
    } else {
      pendingMarks.clear();
      char c = static_cast<char>(NextElement());
      while (c == kMarkEsc && markers) {
        if (data[pos] == kMarkEsc) {
          // A doubled escape byte: one escape byte of the text.
          ++pos;
          ++hiddenBytes;
          break;
        }
        if (data[pos] != kMark2 || data[pos + 1] != kMark3) break;
        pos = static_cast<u16>(pos + 2);
        signed char m = static_cast<signed char>(NextElement());
        if (echoMarks && markEcho != nullptr) markEcho->PutMarker(m);
        if (applyMarks) {
          ApplyExpansionMarker(m, 1);
          pendingMarks.push_back(m);
        }
        c = static_cast<char>(NextElement());
        hiddenBytes = static_cast<u16>(hiddenBytes + kMarkerSize);
      }
      current = c;
    }
    if (recorder != nullptr && current != 0) recorder->PutText(current);
    return current;
  }

  void UngetChar() {
    pushedBack = 1;
    if (recorder != nullptr && current != 0) {
      int size = current == kMarkEsc && recorder->markers ? 2 : 1;
      if (recorder->end >= size) recorder->Truncate(recorder->end - size);
    }
    for (signed char m : pendingMarks) ApplyExpansionMarker(m, -1);
  }

  char SkipBlanks(int skip);
  void Refill() { RefillExpandableBuffer(this); }
  void TrimTrailingBlanks();
  int VisibleLength();
  // Visible characters handed out so far.
  int VisibleConsumed() const { return pos - hiddenBytes - (pushedBack ? 1 : 0); }

  u16 allocBytes = sizeof(T);
  u16 capacity = 0;
  int blockBytes = 0;  // size of the heap block, at least allocBytes
  u16 end = 0;
  u16 pos = 0;
  T* data = &inlineElement;
  T inlineElement = 0;
  u8 refill = 0;
  u8 refilled = 0;
  u8 echoMarks = 0;
  u8 applyMarks = 0;
  u16 hiddenBytes = 0;  // bytes consumed that are no characters: markers, the second of a doubled escape
  u8 markers = 0;       // 1: the text carries markers and its escape bytes are doubled
  i16 blankCount = 0;
  char current = 0;
  u8 pushedBack = 0;
  // Markers read just before current; grows as needed.
  std::vector<signed char> pendingMarks;
  ExpandableBuffer<char>* markEcho = nullptr;
  ExpandableBuffer<char>* recorder = nullptr;
};

// A pool that keeps released buffers for reuse.
template <typename T>
class ReuseExpandableBuffers {
 public:
  explicit ReuseExpandableBuffers(int capacity) : capacity_(capacity) {}
  ~ReuseExpandableBuffers() { Drain(); }
  ReuseExpandableBuffers(const ReuseExpandableBuffers&) = delete;
  ReuseExpandableBuffers& operator=(const ReuseExpandableBuffers&) = delete;

  ExpandableBuffer<T>* Take() {
    if (pool_.empty()) return new ExpandableBuffer<T>();
    ExpandableBuffer<T>* b = pool_.back();
    pool_.pop_back();
    b->Reset();
    return b;
  }
  void Give(ExpandableBuffer<T>* b) {
    if (b == nullptr) return;
    if (static_cast<int>(pool_.size()) < capacity_) {
      pool_.push_back(b);
    } else {
      delete b;
    }
  }
  void Drain() {
    for (ExpandableBuffer<T>* b : pool_) delete b;
    pool_.clear();
  }
  int count() const { return static_cast<int>(pool_.size()); }

 private:
  int capacity_;
  std::vector<ExpandableBuffer<T>*> pool_;
};

using TextBuffer = ExpandableBuffer<char>;
using PositionBuffer = ExpandableBuffer<unsigned short>;

#include "codegen/code_output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "asm/asm_line.h"
#include "asm/asm_scanner.h"
#include "asm/prepared_line.h"
#include "codegen/asm_names_compiler.h"
#include "codegen/plain_line_format.h"
#include "codegen/statement_restart.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/origins.h"
#include "asm/asm_tables.h"
#include "compcore/input/char_class.h"
#include "resources/message_names.h"
#include "support/kx_string.h"
#include "support/session_reset.h"

i16 gWatchBodyActive = 0;
bool gCurrentFunctionDebug = false;

namespace {

u8 gEmitAsmLineBusy = 0;
// The longest line is one less (the terminating zero).
constexpr std::size_t kLineSize = 1024;

// Restores the re-entry mark, the feed mark, the assembler mode and the
// scanner of the enclosing line on every way out. The enclosing scanner's
// token text stays where it is while a prepared line goes out (which reads
// no text and sets none); it is moved aside, not copied, only when the line
// is read as text, which starts with none.
class FeedGuard {
 public:
  FeedGuard()
      : cursor_(gAsmScan.cursor),
        column_(gAsmScan.column),
        value_(gAsmScan.value),
        token_(gAsmScan.token),
        lineStart_(gAsmLineStart),
        mode_(gAsmMode) {
    gEmitAsmLineBusy = 1;
  }
  ~FeedGuard() {
    gAsmFeedActive = 0;
    gEmitAsmLineBusy = 0;
    gAsmScan.cursor = cursor_;
    gAsmScan.column = column_;
    gAsmScan.value = value_;
    gAsmScan.token = token_;
    if (text_) gAsmScan.text = std::move(*text_);
    gAsmLineStart = lineStart_;
    gAsmMode = mode_;
  }
  FeedGuard(const FeedGuard&) = delete;
  FeedGuard& operator=(const FeedGuard&) = delete;

  // Before the line's text is scanned.
  void SetTextAside() {
    if (text_) return;
    text_.emplace(std::move(gAsmScan.text));
    gAsmScan.text.clear();
  }

 private:
  const char* cursor_;
  i16 column_;
  i32 value_;
  i16 token_;
  std::optional<std::string> text_;  // the enclosing token text, once set aside
  const char* lineStart_;
  i16 mode_;
};

// Constant lines by text: each prepared once per instruction set when it is
// one of fixed bytes (asm/prepared_line.h), then emitted without its text.
// A slot per instruction set, found by the set's table (none yet: null).
struct FixedLine {
  struct Slot {
    const InstructionTable* table = nullptr;
    bool usable = false;
    PreparedLine prepared;
  };
  Slot slots[2];
};
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
std::unordered_map<std::string, FixedLine, TextHash, std::equal_to<>> gFixedLines;
using FixedEntry = std::pair<const std::string, FixedLine>;
// The lines of constant formats by the format's address (a literal's, as a
// rule), in pairs of slots picked by the address: such a line is found
// without hashing its text, which is only compared with the entry's. A new
// format takes the pair's first slot and moves the one there to the second:
// two formats used in turn that meet in a pair both stay (with one slot
// each, two such formats took it from each other and every use of either
// looked its line up by the text).
struct ConstantSlot {
  const char* format = nullptr;
  FixedEntry* entry = nullptr;
};
constexpr std::size_t kConstantSlots = 1024;
ConstantSlot gConstantLines[kConstantSlots];

// The lines of formats with one %s (and no other conversion) by the
// format's and the text's addresses, in pairs of slots as above: found
// without forming the line, whose pieces are only compared with the entry's
// text.
struct SplicedSlot {
  const char* format = nullptr;
  const char* text = nullptr;
  FixedEntry* entry = nullptr;
};
constexpr std::size_t kSplicedSlots = 1024;
SplicedSlot gSplicedLines[kSplicedSlots];

FixedEntry& FixedLineOf(std::string_view text) {
  // Looked up by the text itself: a key is made only for a new line.
  auto found = gFixedLines.find(text);
  if (found == gFixedLines.end()) found = gFixedLines.emplace(text, FixedLine{}).first;
  return *found;
}

// The first slot of the pair of an address.
std::size_t PairOf(std::uintptr_t address, std::size_t slots) {
  return (address ^ (address >> 10)) % slots & ~std::size_t{1};
}

// Whether a slot may have been filled since the slots were last emptied:
// emptying untouched slots would only touch their pages.
bool gLineSlotsInUse = false;

// The slot of a pair whose format (and text) is the key's: the one to look
// at. Else the pair's first slot, made free for the key: what it held moves
// to the second.
template <class Slot, class SameKey>
inline Slot& SlotInPair(Slot* pair, SameKey sameKey) {
  gLineSlotsInUse = true;
  if (sameKey(pair[0])) return pair[0];
  if (sameKey(pair[1])) return pair[1];
  pair[1] = pair[0];
  pair[0] = Slot{};
  return pair[0];
}

inline FixedEntry& ConstantLineOf(const char* format, std::size_t length) {
  const auto address = reinterpret_cast<std::uintptr_t>(format);
  ConstantSlot& slot = SlotInPair(&gConstantLines[PairOf(address, kConstantSlots)],
                                  [format](const ConstantSlot& s) { return s.format == format; });
  if (slot.format != format || slot.entry->first.size() != length ||
      std::memcmp(slot.entry->first.data(), format, length) != 0) {
    slot.format = format;
    slot.entry = &FixedLineOf(std::string_view(format, length));
  }
  return *slot.entry;
}

// A slot taken for a literal: given the entry of the literal's text.
[[gnu::noinline]] void GiveLiteralSlot(ConstantSlot& slot, const char* text, std::size_t length) {
  slot.format = text;
  slot.entry = &FixedLineOf(std::string_view(text, length));
}

// A literal's line: its text never changes, so the entry a slot holds for the
// literal's address is its line without comparing the text (a slot is only
// ever given the entry of the text at its address).
inline FixedEntry& LiteralLineOf(const char* text, std::size_t length) {
  const auto address = reinterpret_cast<std::uintptr_t>(text);
  ConstantSlot& slot = SlotInPair(&gConstantLines[PairOf(address, kConstantSlots)],
                                  [text](const ConstantSlot& s) { return s.format == text; });
  if (slot.format != text) GiveLiteralSlot(slot, text, length);
  return *slot.entry;
}

// A literal's line when a slot holds it already, else null: looked up
// without taking a slot.
inline const FixedEntry* HeldLiteralLine(const char* text) {
  const ConstantSlot* pair = &gConstantLines[PairOf(reinterpret_cast<std::uintptr_t>(text), kConstantSlots)];
  if (pair[0].format == text) return pair[0].entry;
  if (pair[1].format == text) return pair[1].entry;
  return nullptr;
}

// The first use of a line in an instruction set: prepared in the free slot,
// then assembled from its text all the same (false). Without a selected set
// nothing is prepared.
[[gnu::noinline]] bool PrepareFirstUse(FeedGuard& guard, FixedLine& line, const InstructionTable* table,
                                       const char* text) {
  guard.SetTextAside();
  if (table == nullptr) return false;
  FixedLine::Slot& slot = line.slots[line.slots[0].table == nullptr ? 0 : 1];
  slot.table = table;
  slot.usable = PrepareFixedLine(text, &slot.prepared);
  return false;
}

// The line's slot for an instruction set; null before its first use there.
inline const FixedLine::Slot* SlotFor(const FixedLine& line, const InstructionTable* table) {
  for (const FixedLine::Slot& slot : line.slots) {
    if (slot.table == table) return &slot;
  }
  return nullptr;
}

// True when the line went out without its text. Inline: it is the way of
// nearly every generated line.
[[gnu::always_inline]] inline bool EmitFixedLine(FeedGuard& guard, FixedLine& line, const char* text, bool debug) {
  const InstructionTable* table = CurrentInstructionTable();
  if (const FixedLine::Slot* slot = SlotFor(line, table)) {
    return slot->usable && EmitPreparedLine(slot->prepared, text, debug);
  }
  return PrepareFirstUse(guard, line, table, text);
}

// The common generated line, given without a feed: nobody observes lines,
// the line is prepared for the selected instruction set, and its bytes go
// straight into the code cache's buffer. Nothing then reads the scanner, the
// feed mark or the assembler mode while it goes out (no report, no debug
// point: the line is fed), so they are neither set nor restored; the rest of
// the state is left as the fed line leaves it. False, with nothing done,
// otherwise.
[[gnu::always_inline]] inline bool EmitFixedLineUnfed(const FixedLine& line) {
  const FixedLine::Slot* slot = SlotFor(line, CurrentInstructionTable());
  if (slot == nullptr || !slot->usable || !PreparedLineFits(slot->prepared)) return false;
  const std::vector<u8>& bytes = slot->prepared.bytes;
  const int count = static_cast<int>(bytes.size());
  if (!CodeRunGoesStraight(count)) return false;
  SetPreparedLineState(slot->prepared, gCurrentFunctionDebug);
  gCurrentCodeCache->PutRun(bytes.data(), count);
  gAsmFeedActive = 0;
  return true;
}

// Lines that name a label made for them and not yet defined, by their
// format: prepared once per instruction set with their first label, then
// emitted for every later label without their text.
struct LabelLine {
  bool tried[2] = {false, false};
  bool usable[2] = {false, false};
  PreparedLabelLine prepared[2];
};
std::unordered_map<const char*, LabelLine> gLabelLines;

// A label the compiler's names do not know: not a C name (those names live
// in the fixups alone), and no fixup record holds it.
bool UnknownLabel(const std::string& label) {
  return !label.empty() && !IsIdentStart(label[0]) && &AsmNames() == &CompilerAsmNameTable() &&
         KxString::IfHeld(label.c_str()).IsNull();
}

// True when the line went out without its text; the first use of a format is
// assembled from the text after the preparation, as a fixed line's.
bool EmitLabelLine(FeedGuard& guard, const char* format, const char* text, const std::string& label, bool debug) {
  if (!UnknownLabel(label)) return false;
  LabelLine& line = gLabelLines[format];
  const int set = IsQuendleSet() ? 0 : 1;
  if (!line.tried[set]) {
    line.tried[set] = true;
    guard.SetTextAside();
    line.usable[set] = PrepareLabelLine(text, label, &line.prepared[set]);
    return false;
  }
  return line.usable[set] && EmitPreparedLabelLine(line.prepared[set], text, label, debug);
}

// The end of both ways of giving a line: the observer, then the prepared
// form when `prepared` emits it, else the text through the assembler.
template <class Prepared>
int FeedLine(FeedGuard& guard, const char* line, int needed, std::size_t size, Prepared prepared) {
  if (needed < 0) needed = 0;
  if (needed > 1023) {
    guard.SetTextAside();
    ReportNumbered(AsmSeverity::Fatal, kMsgAsmLineTooLong, 1);
  }
  if (gAsmLineObserver != nullptr) gAsmLineObserver(line);
  gAsmFeedActive = 1;
  gAsmMode = 0;
  if (needed < static_cast<int>(size) && prepared()) return 1;
  guard.SetTextAside();
  AssembleText(line, gCurrentFunctionDebug);
  return 1;
}

bool InRegion(EmitCache* cache, ADDR24 address) {
  if (cache == nullptr || cache->origin == nullptr) return false;
  const OriginDirective& o = *cache->origin;
  u32 p = Addr24ToPhysical(address);
  u32 s = Addr24ToPhysical(o.start);
  return p >= s && p < s + o.size;
}

}  // namespace

void EmitWord(u16 word) {
  const u8 bytes[2] = {static_cast<u8>(word), static_cast<u8>(word >> 8)};
  EmitCodeRun(bytes, 2);
}

void EmitRawBytes(const u8* bytes, int count) { EmitCodeRun(bytes, count); }

void AssembleText(const char* line, bool debug) {
  const char* p = line;
  while (AssembleLine(&p, debug)) {
  }
}

namespace {

// A format split at its one %s: the text before it, the inserted text and the
// text after it.
struct SplicedFormat {
  std::string_view before, inserted, after;
  std::size_t Length() const { return before.size() + inserted.size() + after.size(); }
  // Writes the line and its terminating zero at out; returns its end.
  char* Write(char* out) const {
    for (std::string_view piece : {before, inserted, after}) out = std::copy(piece.begin(), piece.end(), out);
    *out = '\0';
    return out;
  }
  bool Matches(std::string_view line) const {
    return line.size() == Length() && line.substr(0, before.size()) == before &&
           line.substr(before.size(), inserted.size()) == inserted &&
           line.substr(before.size() + inserted.size()) == after;
  }
};

FixedEntry& SplicedLineOf(const char* format, const char* text, const SplicedFormat& parts) {
  const auto address = reinterpret_cast<std::uintptr_t>(format) * 31 + reinterpret_cast<std::uintptr_t>(text);
  SplicedSlot& slot = SlotInPair(&gSplicedLines[PairOf(address, kSplicedSlots)],
                                 [format, text](const SplicedSlot& s) { return s.format == format && s.text == text; });
  if (slot.format == format && slot.text == text && parts.Matches(slot.entry->first)) return *slot.entry;
  char line[kLineSize];
  const char* end = parts.Write(line);
  slot = SplicedSlot{format, text, &FixedLineOf(std::string_view(line, static_cast<std::size_t>(end - line)))};
  return *slot.entry;
}

// A line whose text is kept in its entry: assembled from that text.
int FeedEntryLine(FeedGuard& guard, FixedEntry& entry) {
  const char* text = entry.first.c_str();
  return FeedLine(guard, text, static_cast<int>(entry.first.size()), kLineSize,
                  [&] { return EmitFixedLine(guard, entry.second, text, gCurrentFunctionDebug); });
}

}  // namespace

void (*gAsmLineObserver)(const char* line) = nullptr;

int EmitAsmLine(const char* format, ...) {
  if (gEmitAsmLineBusy) ReportNumbered(AsmSeverity::Fatal, kMsgAsmLineBusy, 1);
  FeedGuard guard;
  if (format[0] == '%' && format[1] == 's' && format[2] == '\0') {
    // "%s" alone: the inserted text is the line, found by its address.
    va_list args;
    va_start(args, format);
    const char* text = va_arg(args, const char*);
    va_end(args);
    const std::size_t length = text != nullptr ? std::strlen(text) : kLineSize;
    if (length < kLineSize) return FeedEntryLine(guard, ConstantLineOf(text, length));
  }
  // A format without conversions is its own text, used where it stands.
  const char* percent = strchrnul(format, '%');
  const auto length = static_cast<std::size_t>(percent - format);
  if (*percent == '\0' && length < kLineSize) {
    return FeedLine(guard, format, static_cast<int>(length), kLineSize, [&] {
      return EmitFixedLine(guard, ConstantLineOf(format, length).second, format, gCurrentFunctionDebug);
    });
  }
  if (percent[0] == '%' && percent[1] == 's' && std::strchr(percent + 2, '%') == nullptr) {
    va_list args;
    va_start(args, format);
    const char* text = va_arg(args, const char*);
    va_end(args);
    if (text != nullptr) {
      const SplicedFormat parts{std::string_view(format, length), text, percent + 2};
      if (parts.Length() < kLineSize) {
        return FeedEntryLine(guard, SplicedLineOf(format, text, parts));
      }
    }
  }
  char line[kLineSize];
  int needed = 0;
  if (*percent == '\0') {
    // Too long: cut to the buffer for the report of its length.
    std::memcpy(line, format, sizeof line - 1);
    line[sizeof line - 1] = '\0';
    needed = static_cast<int>(std::min<std::size_t>(length, 1 << 30));
  } else {
    // One formatting gives both the text, cut to the buffer, and its length.
    va_list args;
    va_start(args, format);
    va_list plain;
    va_copy(plain, args);
    if (!FormatPlainLine(line, sizeof line, format, plain, &needed)) needed = std::vsnprintf(line, sizeof line, format, args);
    va_end(plain);
    va_end(args);
  }
  if (needed < 0) line[0] = '\0';
  return FeedLine(guard, line, needed, sizeof line,
                  [&] { return EmitFixedLine(guard, FixedLineOf(line).second, line, gCurrentFunctionDebug); });
}

namespace {

// A constant line through the feed, as EmitAsmLine gives a line.
[[gnu::noinline]] int FeedConstantLine(ConstantLine line) {
  if (gEmitAsmLineBusy) ReportNumbered(AsmSeverity::Fatal, kMsgAsmLineBusy, 1);
  FeedGuard guard;
  const char* text = line.Text();
  return FeedLine(guard, text, static_cast<int>(line.Length()), kLineSize, [&] {
    return EmitFixedLine(guard, LiteralLineOf(text, line.Length()).second, text, gCurrentFunctionDebug);
  });
}

}  // namespace

namespace {

// A constant line whose slot is not held yet, or which does not go out
// unfed at once: the slot is taken, then the line goes out as it can.
[[gnu::noinline]] int EmitConstantLineSlowly(ConstantLine line) {
  if (gEmitAsmLineBusy == 0 && gAsmLineObserver == nullptr &&
      EmitFixedLineUnfed(LiteralLineOf(line.Text(), line.Length()).second))
    return 1;
  return FeedConstantLine(line);
}

}  // namespace

// The common line calls nothing: its slot is held and it goes out unfed.
int EmitConstantLine(ConstantLine line) {
  if (gEmitAsmLineBusy == 0 && gAsmLineObserver == nullptr) {
    const FixedEntry* entry = HeldLiteralLine(line.Text());
    if (entry != nullptr && EmitFixedLineUnfed(entry->second)) return 1;
  }
  return EmitConstantLineSlowly(line);
}

namespace {

// The lines of a group as one run: each line prepared for the selected
// instruction set, the state checks made once, and the bytes of all put into
// the code cache at once. What the lines leave is what the last one leaves,
// as when each goes out unfed in turn. False, with nothing emitted, when any
// line would not go out unfed.
bool EmitFixedLinesUnfed(std::initializer_list<ConstantLine> lines) {
  if (lines.size() == 0 || gEmitAsmLineBusy != 0 || gAsmLineObserver != nullptr) return false;
  const InstructionTable* table = CurrentInstructionTable();
  u8 run[64];
  std::size_t total = 0;
  const PreparedLine* last = nullptr;
  for (ConstantLine line : lines) {
    const FixedEntry* entry = HeldLiteralLine(line.Text());
    if (entry == nullptr) return false;
    const FixedLine::Slot* slot = SlotFor(entry->second, table);
    if (slot == nullptr || !slot->usable) return false;
    last = &slot->prepared;
    const std::vector<u8>& bytes = last->bytes;
    if (bytes.size() > sizeof run - total) return false;
    for (u8 b : bytes) run[total++] = b;
  }
  // Every line is of the selected set: the rest of the fit is the
  // assembler's state, the same for each line of the group.
  const int count = static_cast<int>(total);
  if (!PreparedLineFits(*last) || !CodeRunGoesStraight(count)) return false;
  SetPreparedLineState(*last, gCurrentFunctionDebug);
  gCurrentCodeCache->PutRun(run, count);
  gAsmFeedActive = 0;
  return true;
}

}  // namespace

void EmitConstantLines(std::initializer_list<ConstantLine> lines) {
  if (EmitFixedLinesUnfed(lines)) return;
  for (ConstantLine line : lines) EmitConstantLine(line);
}

int EmitAsmLineToLabel(const char* format, const std::string& label) {
  if (gEmitAsmLineBusy) ReportNumbered(AsmSeverity::Fatal, kMsgAsmLineBusy, 1);
  FeedGuard guard;
  char line[kLineSize];
  int needed = 0;
  const char* percent = std::strchr(format, '%');
  const bool spliced = percent != nullptr && percent[1] == 's' && std::strchr(percent + 2, '%') == nullptr;
  const SplicedFormat parts = spliced ? SplicedFormat{std::string_view(format, static_cast<std::size_t>(percent - format)),
                                                      std::string_view(label.c_str()), percent + 2}
                                      : SplicedFormat{};
  if (spliced && parts.Length() < sizeof line) {
    // The label put between the format's two pieces, without printf.
    needed = static_cast<int>(parts.Write(line) - line);
  } else {
    needed = std::snprintf(line, sizeof line, format, label.c_str());
    if (needed < 0) line[0] = '\0';
  }
  return FeedLine(guard, line, needed, sizeof line,
                  [&] { return EmitLabelLine(guard, format, line, label, gCurrentFunctionDebug); });
}

void StoreByte(ADDR24 address, u8 byte) { EmitBytes(address, byte, 1); }

void StoreWord(ADDR24 address, u16 word) { EmitBytes(address, word, 2); }

namespace {

// The cache whose segment holds the address.
EmitCache* CacheHolding(ADDR24 address) {
  EmitCache* cache = nullptr;
  if (!Addr24InWindow(address)) {
    cache = gWatchBodyActive ? gWatchCodeCache : gRootCodeCache;
  } else {
    cache = gXmemCodeCache;
    EmitCacheSet& set = DriverCaches();
    if (set.nodebugXmem && InRegion(set.nodebugXmem.get(), address)) cache = set.nodebugXmem.get();
    if (set.debugXmem && InRegion(set.debugXmem.get(), address)) cache = set.debugXmem.get();
  }
  return cache != nullptr ? cache : gCurrentCodeCache;
}

// True when EmitByteAt would only write each of the n bytes from address on
// to the image (after the missing origin's warning), the cache holding none
// of them: the cache is placed and no opcode capture waits for one of the
// bytes.
bool StoresStraight(const EmitCache& cache, ADDR24 address, int n) {
  if (!cache.started || cache.count != 0) return false;
  if (gOpcodeCaptureSlot == nullptr) return true;
  for (int i = 0; i < n; ++i, address = Addr24Add(address, 1)) {
    if (Addr24Equal(address, gOpcodeCaptureAddress)) return false;
  }
  return true;
}

}  // namespace

ADDR24 EmitBytes(ADDR24 address, u32 value, int n) {
  EmitCache* cache = CacheHolding(address);
  if (cache->count != 0) cache->Flush();
  const bool straight = StoresStraight(*cache, address, n);
  // Warned of once: the first warning disarms it.
  if (straight && cache->origin == nullptr) cache->WarnNoOrigin();
  ADDR24 result = address;
  for (int i = 0; i < n; ++i) {
    const u8 byte = static_cast<u8>(value >> (8 * i));
    if (straight) {
      cache->WriteBlock(address, 1, &byte);
      result = address;
    } else {
      result = cache->EmitByteAt(address, byte);
    }
    address = Addr24Add(address, 1);
  }
  return result;
}

void ResetCodeOutput() {
  gWatchBodyActive = 0;
  gEmitAsmLineBusy = 0;
  gCurrentFunctionDebug = false;
  gAsmLineObserver = nullptr;
  if (gLineSlotsInUse) {
    std::fill(std::begin(gConstantLines), std::end(gConstantLines), ConstantSlot{});
    std::fill(std::begin(gSplicedLines), std::end(gSplicedLines), SplicedSlot{});
    gLineSlotsInUse = false;
  }
  gFixedLines.clear();
  gLabelLines.clear();
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kCompile, "codegen/code_output",
                                            ResetCodeOutput);
}

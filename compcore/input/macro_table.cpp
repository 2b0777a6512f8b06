/*
 * Keeps the compile's macros in a chained hash table whose records own their name and body text.
 * Definitions arrive through Define, which keeps an existing one, or through Redefine and Restore,
 * which replace it. The record for `__LINE__` is also cached so that stepping to the next line
 * edits its digits in place. That cache holds only while the removal counter stands still, so code
 * that frees records must bump it. A reset clears expansion state first, then the table and its
 * history.
 */
#include "compcore/input/macro_table.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "compcore/input/char_class.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_history.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_compile_host.h"
#include "image/map_file.h"
#include "resources/message_names.h"
#include "support/number_text.h"
#include "support/session_reset.h"

macrotable gMacroTable(kMacroTableBuckets);

namespace {

char* CopyText(const char* text) {
  size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

bool IsBuiltinName(const char* name) {
  return std::strcmp(name, "__LINE__") == 0 || std::strcmp(name, "__FILE__") == 0 ||
         std::strcmp(name, "__TIME__") == 0 || std::strcmp(name, "__DATE__") == 0;
}

// The text without leading and trailing blanks (a trail byte stays).
std::string TrimmedBody(const char* text) {
  while (IsBlankChar(*text)) ++text;
  std::string body = text;
  size_t keep = body.size();
  while (keep > 0 && IsBlankChar(body[keep - 1])) {
    if (keep >= 2 && IsLeadByte(body[keep - 2])) break;
    --keep;
  }
  body.resize(keep);
  return body;
}

void FreeValue(macroinfo* m) {
  delete[] m->body;
  delete m;
}

}  // namespace

template <typename T>
MacroSymbolTable<T>::MacroSymbolTable(u16 count) : bucketCount(count) {}

template <typename T>
MacroSymbolTable<T>::~MacroSymbolTable() {
  Clear(1);
}

// Each byte is added after a four-bit shift, sign-extended, so bytes above 0x7F subtract. "AB"
// gives 65, then 65 * 16 + 66 = 1106, taken modulo the bucket count. Bits reaching the top nibble
// are folded into bits 4 to 7 and cleared, which keeps the value below 2^28.
template <typename T>
u32 MacroSymbolTable<T>::MacroHash(const char* name) const {
  u32 h = 0;
  for (const char* p = name; *p != 0; ++p) {
    h = (h << 4) + static_cast<u32>(static_cast<i32>(static_cast<signed char>(*p)));
    u32 g = h & 0xF0000000u;
    if (g != 0) h ^= g >> 24;
    h &= ~g;
  }
  return h % bucketCount;
}

template <typename T>
MacroSymbol<T>* MacroSymbolTable<T>::FindSymbol(const char* name) const {
  // Buckets are allocated by the first Insert, so a lookup before that has nothing to index.
  if (buckets.empty()) return nullptr;
  for (MacroSymbol<T>* e = const_cast<MacroSymbol<T>*>(&buckets[MacroHash(name)]); e != nullptr; e = e->next)
    if (e->name != nullptr && std::strcmp(e->name, name) == 0) return e;
  return nullptr;
}

template <typename T>
T* MacroSymbolTable<T>::Lookup(const char* name) const {
  MacroSymbol<T>* e = FindSymbol(name);
  return e != nullptr ? e->value : nullptr;
}

// Doesn't look for an existing entry of the same name; callers must do so first. The value goes
// into the first entry of the chain without one, which may be left over from Remove, and a new
// entry is linked only when the chain is full.
template <typename T>
void MacroSymbolTable<T>::Insert(const char* name, T* value, u8 owns) {
  if (buckets.empty()) buckets = ZeroedArray<MacroSymbol<T>>(bucketCount);
  u32 bucket = MacroHash(name);
  MacroSymbol<T>* e = &buckets[bucket];
  // Each bucket is listed once, on first use, so Clear visits only buckets that were touched.
  if (e->listed == 0) {
    e->listed = 1;
    usedBuckets.push_back(static_cast<u16>(bucket));
  }
  while (e->value != nullptr) {
    if (e->next == nullptr) e->next = new MacroSymbol<T>{};
    e = e->next;
  }
  delete[] e->name;
  e->name = CopyText(name);
  // Remove leaves these length bits set, so a set bit doesn't prove that such a name is still
  // defined; only Clear wipes them.
  u32& lengths = namesByFirstByte[static_cast<unsigned char>(name[0])];
  if (lengths == 0) {
    ++newFirstBytes;
    lastNewFirstByte = static_cast<u8>(name[0]);
  }
  lengths |= LengthBit(static_cast<int>(std::strlen(name)));
  e->value = value;
  e->ownsValue = owns;
}

template <typename T>
void MacroSymbolTable<T>::Remove(const char* name) {
  if (IsBuiltinName(name)) {
    ReportErrorHere(kMsgBuiltinUndefine, name);
    return;
  }
  MacroSymbol<T>* e = FindSymbol(name);
  if (e == nullptr) return;
  // Tells the `__LINE__` cache that a record is being freed. A name that isn't found leaves the
  // count alone.
  ++removals;
  delete[] e->name;
  e->name = nullptr;
  // Removed records are reclaimed; the entry can be used again.
  if constexpr (std::is_same_v<T, macroinfo>) {
    // Macro records are freed whatever ownsValue says; Define and Restore insert them with 0.
    FreeValue(e->value);
  } else {
    if (e->ownsValue != 0) delete e->value;
  }
  e->value = nullptr;
}

template <typename T>
void MacroSymbolTable<T>::Clear(int mode) {
  ++removals;
  for (u16 i : usedBuckets) {
    MacroSymbol<T>* e = &buckets[i];
    while (e != nullptr) {
      MacroSymbol<T>* next = e->next;
      delete[] e->name;
      e->name = nullptr;
      if (e->value != nullptr) {
        if constexpr (std::is_same_v<T, macroinfo>) {
          FreeValue(e->value);
        } else {
          if (e->ownsValue != 0) delete e->value;
        }
      }
      e->value = nullptr;
      // The head entry lives inside the bucket array; only the chained ones were allocated singly.
      if (e != &buckets[i]) delete e;
      e = next;
    }
    // Also zeroes the listed mark and the link, so the next Insert lists the bucket again.
    buckets[i] = MacroSymbol<T>{};
  }
  usedBuckets.clear();
  std::memset(namesByFirstByte, 0, sizeof namesByFirstByte);
  (void)mode;  // chain entries are freed in both modes
}

// The member templates are defined in this source file, so other files can link only against this
// instantiation.
template class MacroSymbolTable<macroinfo>;

// A second definition never replaces the first: the same trimmed body returns true silently, a
// different one warns and returns false. The host is told of the name either way.
bool macrotable::Define(const char* name, const char* text, i16 paramCount, u8 isFunctionLike) {
  std::string body = TrimmedBody(text);
  bool result = true;
  if (macroinfo* old = Find(name)) {
    if (std::strcmp(old->body, body.c_str()) != 0) {
      ReportTrivialWarningHere(kMsgMacroRedefined, name);
      result = false;
    }
  } else {
    Insert(name, new macroinfo{0, paramCount, isFunctionLike, CopyText(body.c_str())}, 0);
  }
  Host().AddMacroEntry(name);
  return result;
}

namespace {

void Replace(macroinfo* m, const char* text, i16 paramCount, u8 isFunctionLike) {
  m->activeCount = 0;
  m->paramCount = paramCount;
  m->isFunctionLike = isFunctionLike;
  size_t n = std::strlen(text);
  // The room is judged by the current text, not by what was once allocated: "100" to "7" reuses
  // the buffer, but "7" to "42" then allocates again. Pointers to the old body may dangle
  // afterwards.
  if (n > std::strlen(m->body)) {
    delete[] m->body;
    m->body = new char[n + 1];
  }
  std::memcpy(m->body, text, n + 1);
}

}  // namespace

// Puts back a recorded state without the trimming, warning or host notice of Define; a null body
// leaves the name undefined.
void macrotable::Restore(const char* name, const char* body, i16 paramCount, u8 isFunctionLike) {
  if (const macroinfo* old = Find(name)) {
    if (old == lineRecord_) lineRecord_ = nullptr;
    Remove(name);
  }
  if (body != nullptr) Insert(name, new macroinfo{0, paramCount, isFunctionLike, CopyText(body)}, 0);
}

bool macrotable::Redefine(const char* name, const char* text, i16 paramCount, u8 isFunctionLike) {
  macroinfo* m = Find(name);
  if (m == nullptr) return false;
  if (m == lineRecord_) lineRecord_ = nullptr;  // its body may no longer have the room
  Replace(m, text, paramCount, isFunctionLike);
  return true;
}

void macrotable::SetLineBody(std::string_view text) {
  // Zero turns off counting in place, since the text given here need not be a number;
  // SetLineNumber sets it again.
  lineNumber_ = 0;
  if (lineRecord_ != nullptr && lineRecordRemovals_ == removals && text.size() < kLineBodyRoom) {
    lineRecord_->activeCount = 0;
    lineRecord_->paramCount = 0;
    lineRecord_->isFunctionLike = 0;
    std::memcpy(lineRecord_->body, text.data(), text.size());
    lineRecord_->body[text.size()] = 0;
    return;
  }
  // Redefine and Define need a terminated string, which a view doesn't promise.
  const std::string body(text);
  if (!Redefine("__LINE__", body.c_str(), 0, 0)) Define("__LINE__", body.c_str(), 0, 0);
  macroinfo* m = Find("__LINE__");
  lineRecord_ = nullptr;
  if (m == nullptr || std::strlen(m->body) >= kLineBodyRoom) return;
  // Moves the body into a buffer of fixed room, so later line numbers can be written over it
  // without allocating. A body too long for it stays uncached.
  char* room = new char[kLineBodyRoom];
  std::memcpy(room, m->body, std::strlen(m->body) + 1);
  delete[] m->body;
  m->body = room;
  lineRecord_ = m;
  lineRecordRemovals_ = removals;
}

void macrotable::SetLineNumber(int line) {
  const bool kept = lineRecord_ != nullptr && lineRecordRemovals_ == removals;
  if (kept && lineNumber_ > 0 && line == lineNumber_ + 1) {
    // The next line: its number is the body's plus one, counted in place.
    lineRecord_->activeCount = 0;
    lineRecord_->paramCount = 0;
    lineRecord_->isFunctionLike = 0;
    char* body = lineRecord_->body;
    // Trailing nines turn to zeros and the digit before them goes up: "1299" becomes "1300". If
    // all were nines, k reaches 0 and the text grows by one digit: "99" becomes "00", then "100".
    size_t k = lineDigits_;
    while (k > 0 && body[k - 1] == '9') body[--k] = '0';
    if (k > 0) {
      ++body[k - 1];
    } else {
      body[0] = '1';
      body[lineDigits_] = '0';
      body[++lineDigits_] = 0;
    }
    lineNumber_ = line;
    return;
  }
  char text[16];
  char* digits = text;
  if (line < 0) *digits++ = '-';
  // Negating in unsigned arithmetic keeps the lowest int defined: its magnitude, 2147483648,
  // doesn't fit an int.
  char* const end = PutDecimal(digits, line < 0 ? 0u - static_cast<u32>(line) : static_cast<u32>(line));
  SetLineBody(std::string_view(text, static_cast<size_t>(end - text)));
  // Only positive numbers are counted on in place; after zero or a negative line the next call
  // formats afresh.
  if (lineRecord_ != nullptr && line > 0) {
    lineNumber_ = line;
    lineDigits_ = static_cast<size_t>(end - text);
  }
}

bool DefineMacro(const char* name, const char* body) {
  AddMacroEntry(name);
  return gMacroTable.Define(name, body, 0, 0);
}
void UndefineMacro(const char* name) { gMacroTable.Undefine(name); }

// Counts reads of the date and time macros, whose values don't come from the source text. The two
// underscore tests spare other names the string compares.
void NoteMacroRead(const char* name) {
  if (name[0] == '_' && name[1] == '_' && (std::strcmp(name, "__DATE__") == 0 || std::strcmp(name, "__TIME__") == 0))
    ++gOutsideInputReads;
}

// The pointer leads into the record itself, so it lasts only until the macro is redefined or
// removed.
char* LookupMacroBody(const char* name) {
  macroinfo* m = gMacroTable.Find(name);
  if (m != nullptr) NoteMacroRead(name);
  return m != nullptr ? m->body : nullptr;
}

void SetMacroBody(const char* name, const char* text) {
  if (!gMacroTable.Redefine(name, text, 0, 0)) gMacroTable.Define(name, text, 0, 0);
}

void ResetMacroTable() {
  ResetExpansionState();  // no active slot may point at a freed record
  gMacroTable.Clear(0);
  ClearMacroHistory();
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/macro_table", ResetMacroTable);
}

// The macro table: a chained hash table of macro definitions.
#pragma once

#include <string_view>
#include <vector>

#include "platform/types.h"
#include "platform/zeroed_array.h"

struct macroinfo {
  i16 activeCount;  // expansions of this macro open on the line being expanded
  i16 paramCount;
  u8 isFunctionLike;
  // With parameters, their uses are markers (escape, index, escape) and an
  // escape byte of the text is doubled; without, the body is plain text.
  char* body;
};

template <typename T>
struct MacroSymbol {
  u8 ownsValue;
  u8 listed;  // a bucket's first entry: the bucket is in the table's list of used buckets
  char* name;
  T* value;
  MacroSymbol* next;
};

template <typename T>
class MacroSymbolTable {
 public:
  explicit MacroSymbolTable(u16 bucketCount);
  ~MacroSymbolTable();
  MacroSymbolTable(const MacroSymbolTable&) = delete;
  MacroSymbolTable& operator=(const MacroSymbolTable&) = delete;

  u32 MacroHash(const char* name) const;
  // False when no name of the table has this first byte and length (a quick
  // answer for most names that are no macro); true says nothing.
  bool MayHold(const char* name, int length) const {
    return (namesByFirstByte[static_cast<unsigned char>(name[0])] & LengthBit(length)) != 0;
  }
  MacroSymbol<T>* FindSymbol(const char* name) const;
  T* Lookup(const char* name) const;
  void Insert(const char* name, T* value, u8 owns);
  void Remove(const char* name);
  void Clear(int mode);

  u16 bucketCount;
  // Counts removals and clears: a record found before is still the table's
  // while the count is the same.
  u32 removals = 0;
  // For each first byte, a bit for each length of the names inserted since
  // the last clear (bit 31: 31 bytes or more).
  u32 namesByFirstByte[256] = {};
  // Counts the bytes that began to start a name (an entry of namesByFirstByte
  // that became nonzero): a table derived from those entries is current while
  // the count is the same.
  u32 newFirstBytes = 0;
  u8 lastNewFirstByte = 0;  // the byte counted last
  static u32 LengthBit(int length) { return 1u << (length < 31 ? length : 31); }
  // Made at the first insertion, so an unused table costs nothing to make;
  // a clear visits only the buckets used since the last one.
  ZeroedArray<MacroSymbol<T>> buckets;
  std::vector<u16> usedBuckets;
};

class macrotable : public MacroSymbolTable<macroinfo> {
 public:
  using MacroSymbolTable<macroinfo>::MacroSymbolTable;
  macroinfo* Find(const char* name) const { return Lookup(name); }
  bool Define(const char* name, const char* text, i16 paramCount, u8 isFunctionLike);
  bool Redefine(const char* name, const char* text, i16 paramCount, u8 isFunctionLike);
  void Undefine(const char* name) { Remove(name); }
  // Puts back a definition as it was (none for a null body), quietly.
  void Restore(const char* name, const char* body, i16 paramCount, u8 isFunctionLike);
  // SetMacroBody of __LINE__, which every line sets: its record is kept, and
  // its body has room for any line number, so a new one is written in place.
  void SetLineBody(std::string_view text);
  // SetLineBody with the number's decimal text.
  void SetLineNumber(int line);

 private:
  static constexpr size_t kLineBodyRoom = 16;
  macroinfo* lineRecord_ = nullptr;  // null once another definition replaced its body
  u32 lineRecordRemovals_ = 0;
  // The positive number the record's body spells (0: none) and its digits.
  int lineNumber_ = 0;
  size_t lineDigits_ = 0;
};

inline constexpr u16 kMacroTableBuckets = 4001;
extern macrotable gMacroTable;

inline constexpr char kParamMarker = 27;
inline constexpr int kMaxMacroParams = 32;

bool DefineMacro(const char* name, const char* body);
void UndefineMacro(const char* name);
char* LookupMacroBody(const char* name);
void SetMacroBody(const char* name, const char* text);
// The #define directive; the cursor stands after the word.
void parseDefine();
void DefinePredefinedMacros();
// TARGETCPU names the macro of gTargetCpuKind's processor ("QNK", "Z180").
void DefineTargetCpuMacro();
// Empties the table (a test or a new run starts with no macros).
void ResetMacroTable();

// Counts a read of the named macro's body as a read of the clock when it is
// __DATE__ or __TIME__ (gOutsideInputReads).
void NoteMacroRead(const char* name);

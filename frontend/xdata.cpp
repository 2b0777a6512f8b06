/*
 * Compiles xstring and xdata lists into blocks of extended memory and gives each table a root name
 * for its physical address. ParseXDeclaration reads the keyword and the name; the two list
 * compilers gather the bytes before writing them, because PlaceXdataBlock needs the size to choose
 * an origin. gXdataBase and gXdataCursor hold one place in two forms, physical and code address,
 * so WriteAtXdataBase relies on a PlaceXdataBlock call before it. Addresses not known yet become
 * fixups, and gXdataExtent collects the range the blocks span.
 */
#include "frontend/xdata.h"

#include <algorithm>
#include <string>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/far_call_stubs.h"
#include "frontend/declarations.h"
#include "frontend/emission.h"
#include "frontend/front_end_parts.h"
#include "frontend/front_end_state.h"
#include "frontend/initializers.h"
#include "frontend/literal_text.h"
#include "frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "image/map_file.h"
#include "image/origins.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

u32 gXdataBase = 0;
u32 gXdataFixedStart = 0;

namespace {

constexpr int kXstringTableEntries = 1024;
// Both are global references, so that the definition that comes later
// patches them.
constexpr u32 kFixStubToCome = kFixRenewable | kFixGlobal;
constexpr u32 kFixData = kFixGlobal;

// An address item of an xdata list whose symbol is not resolved yet.
struct XFixInfo {
  std::string name;
  // Counted from the start of the block, since the block gets its place only after the whole list
  // is read.
  i32 offset;
  u32 flags;
  i32 addend;
};

ADDR24 gXdataCursor = 0;  // the xmem code address of gXdataBase

// Where the blocks of this compile lie: from the lowest start to the highest
// end; while there is none, both at the address the compile started with.
struct XdataExtent {
  u32 start = 0;
  u32 end = 0;
  bool written = false;
};
XdataExtent gXdataExtent;

bool InXmemWindow() { return Addr24Logical(CurrentCodeAddress()) >= gXmemWindowStart; }

// Takes the cache's present position, not one saved earlier, so that code goes on behind the data
// just written.
void BackToCache(bool xmem) {
  if (xmem) {
    SelectCodeCache(CurrentXmemAddress());
  } else {
    SelectCodeCache(gRootCodeCache->current);
  }
}

// Writes bytes at gXdataBase and moves it and the xmem code position past them.
void WriteAtXdataBase(const std::vector<u8>& bytes) {
  // Must come before gXdataBase moves, as it needs the block's start.
  NoteXdataBlock(gXdataBase, static_cast<u32>(bytes.size()));
  WriteXmemBytes(gXdataCursor, bytes);
  gXdataCursor = Addr24Add(gXdataCursor, static_cast<i32>(bytes.size()));
  gXdataBase += static_cast<u32>(bytes.size());
  gXmemCodeCache->RestartAt(gXdataCursor);
}

// Skips the rest of a list up to its closing brace (after a syntax error).
void SkipToListEnd() {
  while (gEndOfInput == 0 && *gSrcCursor != '}') {
    // A zero byte does not end the search: SkipBlanks has to move on to more input or set
    // gEndOfInput. A ';' ends it unconsumed, so that ParseXDeclaration still finds it.
    if (*gSrcCursor == 0) {
      SkipBlanks();
      continue;
    }
    if (*gSrcCursor == ';') return;
    ConsumeChar();
  }
  TakeChar('}');
}

// The 2-byte value of an address item; records a fixup when it is not known.
u16 AddressItem(const InitValue& v, i32 offset, std::vector<XFixInfo>* fixes) {
  SymbolEntry* e = LookupSymbol(v.name.c_str(), 0, &gGlobalSymTable);
  bool function = v.function || (e != nullptr && NearestDerivation(static_cast<u32>(e->modifiers)) == kDeriveFunction);
  if (function && e != nullptr && e->address == gNoAddress && XmemWithoutBouncers()) {
    // Should it come to lie in extended memory, its definition writes the
    // root stub that the item then names.
    NoteSymbolChange(e);
    e->flagByte |= 1;
  }
  // A function below the xmem window is named by its own address, one inside it by its root stub
  // (thirdAddress), because an item has only 16 bits. Without a stub one is queued, and the item
  // stays 0 until the fixup fills it.
  if (function && e != nullptr && e->address != gNoAddress) {
    if (Addr24Logical(e->address) < gXmemWindowStart) return Addr24Logical(e->address);
    if (e->thirdAddress != gNoAddress) return Addr24Logical(e->thirdAddress);
    QueueFarCallStub(e);
    fixes->push_back({v.name, offset, kFixStubToCome, 0});
    return 0;
  }
  // An extern symbol takes the fixup path below even when it has an address.
  if (e != nullptr && !function && e->address != gNoAddress && e->kind != kSymExtern)
    return static_cast<u16>(Addr24Logical(e->address) + v.offset);
  fixes->push_back({v.name, offset, kFixData, v.offset});
  return 0;
}

// Declares the table's name as a root unsigned long holding the address.
void DeclareTableName(const char* name, u32 value, bool xmem) {
  SymbolEntry* e = DeclareSymbol(name, 0, kTypeUnsignedLong, 0, kSymGlobal, nullptr, 0);
  if (e == nullptr) return;
  // The 4 bytes of the name's value belong in root, so the root cache is selected before the
  // address is taken; emitting first would move it past the value.
  SelectCodeCache(gRootCodeCache->current);
  ADDR24 address = gRootCodeCache->current;
  NoteSymbolChange(e);
  e->address = address;
  DefineSymbol(name, address, kFixGlobal);
  EmitDataBytes(ConstantBytes(static_cast<i32>(value), 4));
  MapSymbol m;
  m.address = address;
  m.size = 4;
  m.name = name;
  m.file = e->file != nullptr ? e->file : "";
  m.line = e->line;
  m.typeText = "unsigned long";
  m.kind = kSymGlobal;
  AddMapSymbol(m);
  if (xmem) SelectCodeCache(CurrentXmemAddress());
}

// After a list that could not be read: the rest of the line up to ';'.
void SkipToDeclarationEnd() {
  while (*gSrcCursor != 0 && *gSrcCursor != ';') ConsumeChar();
}

bool ReadTableName(char* name) {
  SkipBlanks();
  if (IsIdentStart(*gSrcCursor) && ReadIdentifier(name, 1) != 0) return true;
  FrontEnd().ReportNameError("");
  return false;
}

}  // namespace

// A block is not split: when the rest of the current origin is too small, the following origins
// are tried in turn. When none is left, the message is reported and the current place is used all
// the same.
void PlaceXdataBlock(u32 count) {
  for (;;) {
    gXdataCursor = gXmemCodeCache->current;
    gXdataBase = Addr24ToPhysical(gXdataCursor);
    OriginDirective* origin = gXmemCodeCache->origin;
    if (origin == nullptr) return;
    u32 start = Addr24ToPhysical(origin->start);
    u32 last = origin->FillsUpward() ? start + origin->size - 1 : start - origin->size + 1;
    // For an upward origin at 0x80000 of size 0x1000, last is 0x80FFF: at base 0x80FF0 a count of
    // 16 fits and 17 does not. An empty block asks for the room of one byte, which keeps count - 1
    // from going below 0.
    if (last >= gXdataBase + count - (count > 0 ? 1 : 0)) break;
    OriginDirective* next = origin->FollowingOrigin();
    if (next == nullptr) {
      ReportErrorHere(kMsgXmemCodeFull);
      break;
    }
    next->Activate();
  }
  gXmemCodeCache->RestartAt(gXdataCursor);
}

u32 RecordXdataStart() {
  gXdataBase = Addr24ToPhysical(gXmemCodeCache->current);
  gXdataFixedStart = gXdataBase;
  return gXdataBase;
}

u32 CurrentXdataAddress() { return Addr24ToPhysical(gXmemCodeCache->current); }

void SetXdataStart(u32 physical) {
  gXdataBase = physical;
  if (!gXdataExtent.written) gXdataExtent.start = gXdataExtent.end = physical;
}

void NoteXdataBlock(u32 start, u32 size) {
  if (size == 0) return;
  XdataExtent& x = gXdataExtent;
  // The range includes gaps between blocks: 0x10 bytes at 0x80000 and 0x20 at 0x80100 give 0x80000
  // to 0x80120, the end being one past the last byte.
  x.start = x.written ? std::min(x.start, start) : start;
  x.end = x.written ? std::max(x.end, start + size) : start + size;
  x.written = true;
}

u32 XdataStart() { return gXdataExtent.start; }

u32 XdataEnd() { return gXdataExtent.end; }

// Returns 1 after errors too, since the keyword is already consumed. Once the name is read it is
// declared even if the list failed, with the value 0 for a failed xdata list, so later uses still
// find the symbol.
i16 ParseXDeclaration() {
  bool xmem = InXmemWindow();
  SkipBlanks();
  char name[kMaxIdentifierBytes + 1] = {};
  u32 value = 0;
  if (MatchToken("xstring")) {
    if (!ReadTableName(name)) return 1;
    if (TakeChar('{')) {
      value = CompileXstringInit();
    } else {
      ReportExpectedWord("{...}");
      SkipToDeclarationEnd();
    }
  } else if (MatchToken("xdata")) {
    if (!ReadTableName(name)) return 1;
    if (TakeChar('{')) {
      value = CompileXdataInit();
    } else if (TakeChar('[')) {
      ReportErrorHere(kMsgXdataBracket);
      while (*gSrcCursor != 0 && *gSrcCursor != ']' && *gSrcCursor != ';') ConsumeChar();
      TakeChar(']');
    } else {
      ReportExpectedWord("{...} / [...]");
      SkipToDeclarationEnd();
    }
  } else {
    return 0;
  }
  if (!TakeChar(';')) ReportExpectedWord(";");
  DeclareTableName(name, value, xmem);
  return 1;
}

u32 CompileXstringInit() {
  bool xmem = InXmemWindow();
  gXdataBase = Addr24ToPhysical(gXmemCodeCache->current);
  // Holds the offset of each string in text and, last, the total length. Literals of 3 and 5 bytes
  // give 0, 3, 8; with the text at 0x80000 the entries written are 0x80000 and 0x80003, and the
  // final 8 is left out.
  std::vector<u32> table{0};
  std::string text;
  bool first = true;
  for (;;) {
    SkipBlanks();
    if (gEndOfInput != 0) break;
    if (TakeChar('}')) break;
    if (!first && !TakeChar(',')) {
      ReportExpectedWord(",");
      SkipToListEnd();
      break;
    }
    first = false;
    std::string literal;
    if (!ReadStringLiteral(&literal, 256)) {
      ReportExpectedWord("\"");
      SkipToListEnd();
      break;
    }
    // The leading 0 counts as an entry, so the 1023rd string fills the table and raises the
    // message. It is still kept; later strings are read but dropped.
    if (table.size() < kXstringTableEntries) {
      table.push_back(table.back() + static_cast<u32>(literal.size()));
      text += literal;
      if (table.size() == kXstringTableEntries) ReportErrorHere(kMsgTooManyStrings);
    }
  }
  size_t n = table.size() - 1;
  PlaceXdataBlock(static_cast<u32>(text.size()));
  // Saved because the write moves gXdataBase, while the entries need the start of the text. The
  // table is placed separately and may land in another origin.
  u32 base = gXdataBase;
  WriteAtXdataBase(std::vector<u8>(text.begin(), text.end()));
  PlaceXdataBlock(static_cast<u32>(4 * n));
  u32 tableAddress = gXdataBase;
  std::vector<u8> entries;
  for (size_t i = 0; i < n; ++i) {
    std::vector<u8> b = ConstantBytes(static_cast<i32>(table[i] + base), 4);
    entries.insert(entries.end(), b.begin(), b.end());
  }
  WriteAtXdataBase(entries);
  BackToCache(xmem);
  return tableAddress;
}

// Turns each item into bytes in list order: a 2-byte constant, "ab" and an address make 2 + 3 + 2
// = 7 bytes, with the address at offset 5. After a bad item reading goes on, so that later errors
// are reported too.
u32 CompileXdataInit() {
  bool xmem = InXmemWindow();
  gXdataBase = Addr24ToPhysical(gXmemCodeCache->current);
  std::vector<u8> data;
  std::vector<XFixInfo> fixes;
  bool failed = false;
  SkipBlanks();
  if (TakeChar('}')) {
    // An empty list.
  } else {
    for (;;) {
      InitValue v = Parts().CompileInitializerValue();
      switch (v.kind) {
        case InitValue::kConstant: {
          i16 size = ScalarTypeSize(v.type);
          if (size == 0) {
            ReportErrorHere(kMsgXdataItemType);
            failed = true;
          }
          std::vector<u8> b = ConstantBytes(v.value, size);
          data.insert(data.end(), b.begin(), b.end());
          break;
        }
        case InitValue::kFrame:
        case InitValue::kComputed:
          ReportErrorHere(kMsgNotConstant);
          failed = true;
          break;
        case InitValue::kString:
          data.insert(data.end(), v.text.begin(), v.text.end());
          data.push_back(0);
          break;
        case InitValue::kAddress: {
          u16 a = AddressItem(v, static_cast<i32>(data.size()), &fixes);
          data.push_back(static_cast<u8>(a));
          data.push_back(static_cast<u8>(a >> 8));
          break;
        }
        case InitValue::kFailed:
          failed = true;
          break;
      }
      if (TakeChar(',')) continue;
      if (TakeChar('}')) break;
      ReportExpectedWord(", / {");
      SkipToListEnd();
      failed = true;
      break;
    }
  }
  // Leaves before PlaceXdataBlock, so a failed list takes up no extended memory.
  if (failed) {
    BackToCache(xmem);
    return 0;
  }
  PlaceXdataBlock(static_cast<u32>(data.size()));
  u32 block = gXdataBase;
  for (const XFixInfo& f : fixes) {
    // The slot's address exists only now that the block is placed. When ReferenceSymbol returns an
    // address, the item is patched in data, low byte first, so this must precede the write: 0x1234
    // with addend 2 is stored as 0x36, 0x12.
    ADDR24 slot = Addr24Add(gXdataCursor, f.offset);
    ADDR24 r = ReferenceSymbol(f.name.c_str(), slot, f.flags, static_cast<u16>(f.addend), 0, nullptr);
    if (r != gNoAddress) {
      u16 value = static_cast<u16>(Addr24Logical(r) + f.addend);
      data[static_cast<size_t>(f.offset)] = static_cast<u8>(value);
      data[static_cast<size_t>(f.offset) + 1] = static_cast<u8>(value >> 8);
    }
  }
  WriteAtXdataBase(data);
  BackToCache(xmem);
  return block;
}

namespace {
// State added to this file must be cleared here as well, or one compile's addresses would reach
// the next.
void ResetXdata() {
  gXdataBase = 0;
  gXdataFixedStart = 0;
  gXdataCursor = 0;
  gXdataExtent = XdataExtent{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kFrontend, StateLife::kCompile, "frontend/xdata", ResetXdata);
}  // namespace

#include "codegen/startup_code.h"

#include <array>
#include <vector>

#include "asm/asm_names.h"
#include "codegen/branch_emit.h"
#include "compcore/input/function_flags.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "isa/cpu_kind.h"
#include "image/build_flags.h"
#include "resources/message_names.h"
#include "support/file_utils.h"
#include "support/session_reset.h"

i16 gStartupParamOffset = 0;
u32 gImageSkipWordOffset = 0;
u32 gImageSkipLongOffset = 0;
std::time_t (*gStartupClockHook)() = nullptr;

namespace {

constexpr std::time_t kSecondsTo1980 = 315532800;
constexpr int kBouncerVectorSetUpSize = 11;

// The start-up bytes, 16-bit operands little-endian.
class StartupBytes {
 public:
  void Byte(u8 b) { bytes_.push_back(b); }
  void Word(u32 w) {
    Byte(static_cast<u8>(w));
    Byte(static_cast<u8>(w >> 8));
  }
  void Op(u8 opcode, u32 word) {
    Byte(opcode);
    Word(word);
  }
  int Size() const { return static_cast<int>(bytes_.size()); }
  const std::vector<u8>& Bytes() const { return bytes_; }

 private:
  std::vector<u8> bytes_;
};

SymbolEntry* FindGlobal(const char* name) {
  return gGlobalSymTable.slots.empty() ? nullptr : LookupSymbol(name, 0, &gGlobalSymTable);
}

// A global symbol that exists and has an address.
bool FindAddress(const char* name, ADDR24* address) {
  SymbolEntry* s = FindGlobal(name);
  if (s == nullptr || s->address == gNoAddress) return false;
  *address = s->address;
  return true;
}

// The routines the code calls; in a size-only build missing ones count as 0.
struct Routines {
  ADDR24 dkStartup = 0, xexit = 0, bfree = 0, allocH = 0, dkInitDebug = 0, premain = 0;
  ADDR24 bAll = 0, vrst30 = 0;
  bool hasAllocH = false, hasBfree = false, hasBAll = false, hasVrst30 = false;
};

bool FindRoutines(bool sizeOnly, const StartupInputs& in, Routines* r) {
  r->hasAllocH = FindAddress("alloc_h", &r->allocH);
  r->hasBfree = FindAddress("bfree", &r->bfree);
  r->hasBAll = AsmNames().Lookup("_b_all", &r->bAll);
  r->hasVrst30 = AsmNames().Lookup("vrst30", &r->vrst30);
  if (sizeOnly) return true;
  if (FindGlobal("main") == nullptr) {
    ReportErrorHere(kMsgNoMain);
    return false;
  }
  if (!XmemWithoutBouncers() && Addr24InWindow(in.mainAddress)) {
    ReportErrorHere(kMsgMainNotInRoot);
    return false;
  }
  if (LookupFunctionAddress(&r->xexit, "__xexit") == 0) return false;
  if (LookupFunctionAddress(&r->dkStartup, "dkStartup") == 0) return false;
  if (in.assumeQuendleCpu) {
    if (LookupFunctionAddress(&r->dkInitDebug, "dkInitDebug") == 0) return false;
    if (LookupFunctionAddress(&r->premain, "premain") == 0) return false;
  }
  if (!IsQuendle() && in.xmemCode) {
    if (!r->hasBAll) {
      ReportTextHere(0, "No Universal Bouncer");
      return false;
    }
    if (!r->hasVrst30) {
      ReportTextHere(0, "No RST30 Jump Vec");
      return false;
    }
  }
  if (in.heapSize != 0 && !r->hasBfree) {
    ReportErrorHere(kMsgHeapWithoutBfree);
    return false;
  }
  return true;
}

// Without bouncers main in extended memory is entered by a far call; the
// call has a far call's length wherever main lies, so that the size-only
// build, made before main has an address, gives the same length.
void EmitMainCall(ADDR24 main, StartupBytes& out) {
  if (!XmemWithoutBouncers()) {
    out.Op(0xCD, Addr24Logical(main));
  } else if (Addr24InWindow(main)) {
    out.Op(0xCF, Addr24Logical(main));
    out.Byte(Addr24Bank(main));
  } else {
    out.Op(0xCD, Addr24Logical(main));
    out.Byte(0x00);  // nop
  }
}

void EmitCode(const Routines& r, const StartupInputs& in, StartupBytes& out) {
  const MemoryMap& m = gMemoryMap;
  bool z180 = !IsQuendle();
  if (z180) {
    out.Byte(0x3E);  // ld a, n; ld i, a
    out.Byte(static_cast<u8>(Addr24Logical(m.vectorBase) >> 8));
    out.Byte(0xED);
    out.Byte(0x47);
    out.Op(0x21, gLoadFlags & kLoadFlash);  // ld hl, flash flag; push hl; ex de, hl
    out.Byte(0xE5);
    out.Byte(0xEB);
    out.Op(0x21, m.codeExtentBelow);  // ld hl, root code end; push hl
    out.Byte(0xE5);
    out.Byte(0x06);  // ld b, RAM page
    out.Byte(in.ramPage);
    out.Byte(0x0E);  // ld c, stack page | E0
    out.Byte(static_cast<u8>((in.stackStart >> 12) | 0xE0));
  }
  out.Op(0xCD, Addr24Logical(r.dkStartup));
  if (z180) {
    out.Op(0x31, static_cast<u16>(in.stackEnd + 1));  // ld sp, stack end + 1
    out.Byte(0xFB);                                             // ei
    if (in.xmemCode) {
      // vrst30: jp _b_all
      out.Op(0x21, Addr24Logical(r.vrst30));
      out.Byte(0x36);
      out.Byte(0xC3);
      out.Byte(0x23);
      out.Byte(0x36);
      out.Byte(static_cast<u8>(Addr24Logical(r.bAll)));
      out.Byte(0x23);
      out.Byte(0x36);
      out.Byte(static_cast<u8>(Addr24Logical(r.bAll) >> 8));
    } else if (in.bouncerRoom) {
      for (int i = 0; i < kBouncerVectorSetUpSize; ++i) out.Byte(0x00);
    }
  }
  if (r.hasAllocH) {
    out.Op(0x21, 0);  // ld hl, 0; ld (alloc_h), hl
    out.Op(0x22, Addr24Logical(r.allocH));
  }
  if (in.heapSize != 0) {
    // bfree(heap start, heap end)
    out.Op(0x21, m.heapLast);
    out.Byte(0xE5);
    out.Op(0x21, m.heapFirst);
    out.Byte(0xE5);
    out.Op(0xCD, Addr24Logical(r.bfree));
  }
  out.Op(0x21, GetCompilerVersionWord());
  out.Byte(0xE5);
  if (!in.assumeQuendleCpu) {
    EmitMainCall(in.mainAddress, out);
  } else {
    out.Op(0xCD, Addr24Logical(r.dkInitDebug));
    out.Op(0xCD, Addr24Logical(r.premain));
  }
  out.Op(0x21, 0);  // exit(0)
  out.Byte(0xE5);
  out.Op(0xCD, Addr24Logical(r.xexit));
}

// Byte p marks a 256-byte root page of static variables or of the stack.
void WritePointerCheckTable(const StartupInputs& in) {
  if (gMemoryMap.pointerCheckTable == 0) return;
  std::array<u8, 256> table{};
  EmitCache* variables = gVariableCachePtr;
  if (variables != nullptr && variables->origin != nullptr) {
    const OriginDirective& o = *variables->origin;
    u32 start = Addr24Logical(o.start);
    u32 low = o.FillsUpward() ? start : (start - o.size + 1) & 0xFFFF;
    u32 high = o.FillsUpward() ? (start + o.size - 1) & 0xFFFF : start;
    for (u32 p = (low >> 8) + 1; p <= (high >> 8) && p < 256; ++p) table[p] = 1;
  } else if (variables != nullptr && variables->started != 0) {
    // Without an origin the variables (the BIOS's above the program's) grow
    // down from below the stack: every page from the lowest one up to the
    // stack is theirs.
    u32 lowest = (Addr24Logical(variables->current) + 1u) & 0xFFFF;
    for (u32 p = lowest >> 8; p < static_cast<u32>(in.stackStart >> 8u); ++p) table[p] = 1;
  }
  for (u32 p = in.stackStart >> 8u; p <= static_cast<u32>(in.stackEnd >> 8u); ++p)
    table[p] = 1;
  EmitDownloadBytes(256, MakeAddr24(0, gMemoryMap.pointerCheckTable), table.data());
}

}  // namespace

u32 StartupTimeStamp(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<u32>(timegm(&local) - kSecondsTo1980);
}

ADDR24 LookupFunctionAddress(ADDR24* out, const char* name) {
  ADDR24 address = 0;
  if (!FindAddress(name, &address)) {
    ReportErrorHere(kMsgStartupRoutineMissing, name);
    return 0;
  }
  *out = address;
  return address;
}

i16 BuildStartupCode(i16 mode, bool sizeOnly, const StartupInputs& in) {
  (void)mode;
  if (!gIncludeBiosFlag) return 1;
  // What is missing or misplaced here is the program's, not the last line's.
  ReportsForWholeProgram wholeProgram;
  Routines routines;
  if (!FindRoutines(sizeOnly, in, &routines)) return 0;
  StartupBytes out;
  EmitCode(routines, in, out);
  int codeSize = out.Size();
  if (sizeOnly) gStartupParamOffset = static_cast<i16>(codeSize);
  for (u8 b : in.paramBlock) out.Byte(b);
  u32 base = gMemoryMap.startupFirst;
  gImageSkipWordOffset = base + static_cast<u32>(out.Size());
  out.Word(0);
  gImageSkipLongOffset = base + static_cast<u32>(out.Size());
  u32 stamp = 0xFFFFFFFF;
  if (in.includeTimeStamp)
    stamp = StartupTimeStamp(gStartupClockHook != nullptr ? gStartupClockHook() : std::time(nullptr));
  out.Word(stamp);
  out.Word(stamp >> 16);
  if (sizeOnly) return static_cast<i16>(out.Size());
  // The program is placed after the size the layout reserved, and the BIOS
  // finds prog_param where the size-only build put it: a start-up code that
  // came out otherwise would overwrite code or move the block.
  if (gMemoryMap.startupSize != 0 && (out.Size() != gMemoryMap.startupSize || codeSize != gStartupParamOffset)) {
    ReportErrorHere(kMsgStartupSizeChanged, out.Size(), static_cast<int>(gMemoryMap.startupSize));
    return 0;
  }
  EmitDownloadBytes(static_cast<u16>(out.Size()), MakeAddr24(0, base), out.Bytes().data());
  if ((gDefaultFuncFlags[0] & 0x08) != 0) WritePointerCheckTable(in);
  return 1;
}

namespace {
void ResetStartup() {
  gStartupParamOffset = 0;
  gImageSkipWordOffset = 0;
  gImageSkipLongOffset = 0;
  gStartupClockHook = nullptr;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kCodegen, StateLife::kRun, "codegen/startup_code", ResetStartup);
}  // namespace

/*
 * Turns registers, stack words, memory and code into lines of text for the debugger's panes. State
 * that lasts between calls sits in four globals, which one reset function puts back to their
 * defaults. The register and stack views append below a position header, while the dump writes
 * eight lines from the page it has just read. The disassembly keeps its line addresses and code
 * bytes, so a later call can often just move the marks; the line table must be filled before
 * Recolour can find a line.
 */
#include "debug/window_text.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "debug/disasm.h"
#include "debug/disasm_line.h"
#include "compcore/input/compile_job.h"
#include "image/debug_points.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

RegisterRecord gTargetRegisters;
CodeSnapshot gCodeSnapshot;
DumpState gDumpState;
DisasmWindowState gDisasmWindow;

namespace {

// The fresh disassembly state has a lineCount of 0, so the next request finds nothing shown and
// decodes anew.
void ResetWindowText() {
  gTargetRegisters = RegisterRecord{};
  gCodeSnapshot = CodeSnapshot{};
  gDumpState = DumpState{};
  gDisasmWindow = DisasmWindowState{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDebug, StateLife::kRun, "debug/window_text", ResetWindowText);

constexpr int kLineSize = 128;

// Register and stack texts are appended with the pane's scrolling held, then
// the caret is shown again.
class HeldScroll {
 public:
  // The destructor turns scrolling on whatever it was before, and does so on every way out of the
  // scope, an exception included.
  explicit HeldScroll(DebugPane& pane) : pane_(pane) { pane_.SetAutoScroll(false); }
  ~HeldScroll() {
    pane_.SetAutoScroll(true);
    pane_.ShowCaret();
  }

 private:
  DebugPane& pane_;
};

// Lines no wider than the pane.
std::string Fit(const DebugPane& pane, std::string text) {
  // A width of 0 or less leaves the text uncut.
  if (pane.Width() > 0 && static_cast<int>(text.size()) > pane.Width()) text.resize(pane.Width());
  return text;
}

void AppendWords(DebugPane& pane, u16 sp, const u16* words, int count) {
  for (int i = 0; i < count; ++i) {
    char line[kLineSize];
    // The address is cut to 16 bits, so the stack wraps as the target's addresses do: with sp
    // FFFEh the second word is labelled 0000.
    FormatInto(line, sizeof line, "%04X: %04X", static_cast<unsigned>(static_cast<u16>(sp + 2 * i)),
               static_cast<unsigned>(words[i]));
    pane.AppendLine(Fit(pane, line).c_str());
  }
}

// Line i runs from its own address up to, but not including, the next entry, so an address in the
// middle of an instruction belongs to that instruction's line. For the last line this needs the
// end entry at lineCount.
bool Holds(const DisasmWindowState& w, int i, ADDR24 address) {
  return Addr24Distance(address, w.lineAddrs[i]) >= 0 && Addr24Distance(address, w.lineAddrs[i + 1]) < 0;
}

// Decodes up to 64 lines from code (whose first byte is at start) into the
// pane, keeping each line's address.
void FillLines(ADDR24 start, const u8* code, size_t available, DebugPane& pane) {
  DisasmWindowState& w = gDisasmWindow;
  int column0 = pane.FirstVisibleColumn();
  pane.SetAutoScroll(false);
  pane.Clear();
  pane.ClearCycles();
  ADDR24 cur = start;
  int count = 0;
  while (count < DisasmWindowState::kMaxLines && Addr24Logical(cur) != 0) {
    i32 offset = Addr24Distance(cur, start);
    // Stops once the bytes at hand are used up; past this check at least one byte is left to
    // decode.
    if (offset < 0 || static_cast<size_t>(offset) >= available) break;
    i16 length = 0;
    char text[kDisasmTextSize];
    DisassembleInstruction(cur, code + offset, available - static_cast<size_t>(offset), &length, text,
                           sizeof text);
    i16 cycles = 0;
    pane.AppendLine(Fit(pane, FormatDisassemblyLineText(cur, code + offset, length, text, &cycles)).c_str());
    // One cycle entry goes in for each line appended, which keeps the two lists in step.
    pane.AddCycles(cycles);
    w.lineAddrs[count] = cur;
    // A length that is not positive counts as one byte, so the loop always moves on.
    ADDR24 next = Addr24Add(cur, length > 0 ? length : 1);
    if (Addr24Distance(next, cur) <= 0) break;  // wraps past the end of the logical space
    cur = next;
    ++count;
  }
  w.lineCount = count;
  // The end entry closes the last line's range for Holds and for the tests of what is shown. With
  // all 64 lines filled it lands at index 64, which is why the array is longer than kMaxLines.
  w.lineAddrs[count] = cur;
  pane.SetCaret(0, column0);
  pane.SetAutoScroll(true);
  pane.ShowCaret();
}

// Marks the line that holds pc and sets the caret on one of two lines: that of address when
// kDisasmCaretAtAddress is set, else that of pc. Old colours go first, so the mark of an earlier
// stop does not stay. When no line holds the chosen address, the caret is left alone.
void Recolour(ADDR24 pc, ADDR24 address, int flags, DebugPane& pane) {
  const DisasmWindowState& w = gDisasmWindow;
  int column0 = pane.FirstVisibleColumn();
  pane.RemoveColours();
  for (int i = 0; i < w.lineCount; ++i) {
    if (Holds(w, i, pc)) {
      if ((flags & kDisasmCaretAtAddress) == 0) pane.SetCaret(i, column0);
      pane.MarkExecutionLines(i, i + 1);
    }
    if ((flags & kDisasmCaretAtAddress) != 0 && Holds(w, i, address)) pane.SetCaret(i, column0);
  }
}

}  // namespace

bool DebugPointSourceView::ScreenPosition(u32 address, int* line, int* column) {
  u16 l = 0;
  u8 c = 0;
  DebugPointFile file;
  // On failure line and column are left untouched, so the caller may use them only after true.
  if (!AddressToSource(address, &l, &c, &file)) return false;
  *line = l;
  *column = c;
  return true;
}

// Empty means either no source position or the program's main file. WritePositionHeader asks only
// after ScreenPosition has succeeded.
std::string DebugPointSourceView::OtherSourceFile(u32 address) {
  u16 l = 0;
  u8 c = 0;
  DebugPointFile file;
  if (!AddressToSource(address, &l, &c, &file) || file == gMainFileName) return {};
  return file;
}

void WritePositionHeader(ADDR24 address, DebugPane& pane, SourcePositionView& sources) {
  pane.AppendLine("----------");
  char line[kLineSize];
  int sourceLine = 0;
  int sourceColumn = 0;
  if (sources.ScreenPosition(address, &sourceLine, &sourceColumn)) {
    // A position in another file than the program's (a library's) names it.
    const std::string other = sources.OtherSourceFile(address);
    const std::string format = LoadResString(other.empty() ? kMsgSourcePosition : kMsgSourcePositionInFile);
    // Only the last part of the path is shown, to keep the header short.
    const std::string name = std::filesystem::path(other).filename().string();
    const std::string text = FormatString(kLineSize, format.c_str(), sourceLine, sourceColumn, name.c_str());
    pane.AppendLine(Fit(pane, text).c_str());
    return;
  }
  // The bank is printed only from the window's start upwards: bank 3Ah with logical address E123h
  // in the window gives PC@3a:e123, while an address below it shows its four digits alone.
  if (Addr24Logical(address) < gXmemWindowStart)
    FormatInto(line, sizeof line, "PC@%04x", static_cast<unsigned>(Addr24Logical(address)));
  else
    FormatInto(line, sizeof line, "PC@%02x:%04x", static_cast<unsigned>(Addr24Bank(address)),
               static_cast<unsigned>(Addr24Logical(address)));
  pane.AppendLine(Fit(pane, line).c_str());
}

std::string FormatFlags(u16 af) {
  std::string text = "SZXHXVNC";
  // Bit b belongs to letter 7 - b, as the text starts with bit 7. An af of 0041h has bits 6 and 0
  // set, which leaves Z and C in their places and blanks elsewhere.
  for (int b = 0; b < 8; ++b)
    if ((af & (1u << b)) == 0) text[7 - b] = ' ';
  return text;
}

void FormatRegisters(DebugPane& pane, const RegisterRecord& r, SourcePositionView& sources) {
  HeldScroll held(pane);
  WritePositionHeader(r.pc, pane, sources);
  char line[kLineSize];
  // Holds line by reference and sends whatever was formatted last, so each FormatInto needs its
  // own append before the next one overwrites the buffer.
  auto append = [&pane, &line] { pane.AppendLine(Fit(pane, line).c_str()); };
  FormatInto(line, sizeof line, "%s  XPC %02X", FormatFlags(r.af).c_str(), static_cast<unsigned>(Addr24Bank(r.pc)));
  append();
  FormatInto(line, sizeof line, "A   %02X    AF' %04X", static_cast<unsigned>(r.af >> 8), static_cast<unsigned>(r.afAlt));
  append();
  FormatInto(line, sizeof line, "BC  %04X  BC' %04X", static_cast<unsigned>(r.bc), static_cast<unsigned>(r.bcAlt));
  append();
  FormatInto(line, sizeof line, "DE  %04X  DE' %04X", static_cast<unsigned>(r.de), static_cast<unsigned>(r.deAlt));
  append();
  FormatInto(line, sizeof line, "HL  %04X  HL' %04X", static_cast<unsigned>(r.hl), static_cast<unsigned>(r.hlAlt));
  append();
  FormatInto(line, sizeof line, "IX  %04X  IY  %04X", static_cast<unsigned>(r.ix), static_cast<unsigned>(r.iy));
  append();
  FormatInto(line, sizeof line, "PC  %04X  SP  %04X", static_cast<unsigned>(Addr24Logical(r.pc)),
             static_cast<unsigned>(r.sp));
  append();
}

void FormatStackWindow(DebugPane& pane, const RegisterRecord& regs, int count, TargetMemory& memory,
                       SourcePositionView& sources) {
  // A negative count is taken as 0: nothing is read and only the header appears.
  if (count < 0) count = 0;
  std::vector<u8> bytes(static_cast<size_t>(count) * 2);
  if (count > 0) memory.ReadLogical(MakeAddr24(0, regs.sp), bytes.data(), count * 2);
  std::vector<u16> words(static_cast<size_t>(count));
  // The low byte comes first in memory: 34h, 12h gives the word 1234h.
  for (int i = 0; i < count; ++i) words[i] = static_cast<u16>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  // The pane is touched only after the read, so a read that throws leaves it unchanged.
  HeldScroll held(pane);
  WritePositionHeader(regs.pc, pane, sources);
  AppendWords(pane, regs.sp, words.data(), count);
}

void FormatStackData(DebugPane& pane, const RegisterRecord& regs, const u16* words, int byteCount,
                     SourcePositionView& sources) {
  HeldScroll held(pane);
  WritePositionHeader(regs.pc, pane, sources);
  // An odd last byte is dropped: 7 bytes show 3 words.
  AppendWords(pane, regs.sp, words, byteCount / 2);
}

std::string FormatDumpLineText(u32 lineAddress, const u8* bytes, int n, const DumpState& state) {
  char line[kLineSize];
  if (state.physical)
    FormatInto(line, sizeof line, "%06lx ", static_cast<unsigned long>(lineAddress));
  else if (state.xpcGiven)
    FormatInto(line, sizeof line, "%02x:%04x ", static_cast<unsigned>(Addr24Bank(lineAddress)),
               static_cast<unsigned>(Addr24Logical(lineAddress)));
  else
    FormatInto(line, sizeof line, "%04x ", static_cast<unsigned>(Addr24Logical(lineAddress)));
  // shown has room for 16 characters and the closing zero.
  if (n > kDumpLineBytes) n = kDumpLineBytes;
  char shown[kDumpLineBytes + 1] = {};
  for (int i = 0; i < n; ++i) {
    AppendFormat(line, sizeof line, "%02X ", static_cast<unsigned>(bytes[i]));
    // As signed values, bytes from 80h up are negative and fall under the same test as control
    // codes: 41h shows as A, 0Ah and C8h as blanks. Zero bytes turn into blanks too, so they
    // cannot end the text early.
    shown[i] = static_cast<signed char>(bytes[i]) <= 32 ? ' ' : static_cast<char>(bytes[i]);
  }
  AppendFormat(line, sizeof line, "%s", shown);
  return line;
}

bool DumpAddressIsPhysical(const std::string& text) {
  if (text.find(':') != std::string::npos) return false;
  std::string digits = text;
  // The prefix is removed only when something follows it; a bare "0x" keeps its x and fails the
  // digit check below. "0x0D000" leaves five digits and is physical, "D000h" leaves four and is
  // logical.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits = digits.substr(2);
  if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H')) digits.pop_back();
  if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  return digits.size() > 4;
}

u32 DumpRoom(u32 address, bool physical) {
  const u32 end = physical ? kDumpPhysicalEnd : kDumpLogicalEnd;
  // The comparison keeps the unsigned subtraction from wrapping: logical FFF0h leaves 16 bytes,
  // 10000h leaves 0.
  return address < end ? end - address : 0;
}

// The address argument counts only in physical mode; in logical mode the start comes from
// gDumpState.logicalAddress, which the caller must set first. Either way the page stays in the
// state's buffer.
void FormatMemoryDump(u32 address, DebugPane* pane, int count, std::FILE* file, TargetMemory& memory) {
  DumpState& s = gDumpState;
  if (s.physical)
    memory.ReadPhysical(address, s.buffer, sizeof s.buffer);
  else
    memory.ReadLogical(s.logicalAddress, s.buffer, sizeof s.buffer);
  u32 lineAddress = s.physical ? address : s.logicalAddress;
  for (int i = 0; i < 8; ++i) {
    std::string line = FormatDumpLineText(lineAddress, s.buffer + i * kDumpLineBytes, kDumpLineBytes, s);
    if (pane != nullptr && count == 0) pane->SetLine(i, Fit(*pane, line).c_str());
    if (file != nullptr && count != 0) std::fprintf(file, "%s\n", line.c_str());
    // A logical address without its bank names the lines as the window
    // shows them, 16 on each; with the bank, the lines walk on through it.
    if (s.physical)
      lineAddress += kDumpLineBytes;
    else
      lineAddress = s.xpcGiven ? Addr24Add(lineAddress, kDumpLineBytes) : Addr24Step(lineAddress, kDumpLineBytes);
  }
}

void FormatDisassembly(ADDR24 address, int flags, ADDR24 pc, DebugPane& pane, TargetMemory& memory) {
  DisasmWindowState& w = gDisasmWindow;
  // Shown means from the first line's address up to, but not including, the end entry.
  bool shown = w.lineCount > 0 && Addr24Distance(address, w.lineAddrs[0]) >= 0 &&
               Addr24Distance(address, w.lineAddrs[w.lineCount]) < 0;
  bool refill = (flags & kDisasmForceRead) != 0 || !shown;
  if (!refill) {
    // The code shown may have changed: compare it with the target's.
    u8 check[sizeof w.code];
    memory.ReadLogical(w.lineAddrs[0], check, sizeof check);
    // One differing byte anywhere in the block is enough to decode again, and the new listing then
    // starts at address, not at the old first line.
    refill = std::memcmp(check, w.code, sizeof check) != 0;
  }
  if (refill) {
    // These bytes are kept as the reference for the comparison at the next call.
    memory.ReadLogical(address, w.code, sizeof w.code);
    FillLines(address, w.code, sizeof w.code, pane);
  }
  Recolour(pc, address, flags, pane);
}

// When pc is already among the lines shown, only the marks move; the code is not compared with the
// target's as FormatDisassembly does.
void DisassembleOnStop(ADDR24 pc, CodeSnapshot& snapshot, DebugPane& pane, TargetMemory& memory) {
  DisasmWindowState& w = gDisasmWindow;
  bool shown = w.lineCount > 0 && Addr24Distance(pc, w.lineAddrs[0]) >= 0 &&
               Addr24Distance(pc, w.lineAddrs[w.lineCount]) < 0;
  if (!shown) {
    // A length outside 1 to kCodeSnapshotSize is replaced by the full size, and the caller's
    // snapshot keeps that value.
    if (snapshot.length <= 0 || snapshot.length > kCodeSnapshotSize) snapshot.length = kCodeSnapshotSize;
    bool pastEnd = w.lineCount > 0 && Addr24Distance(pc, w.lineAddrs[w.lineCount]) >= 0;
    // The target is read only when pc lies at or past the end of a listing that does not start at
    // address 0. Otherwise the bytes already in the snapshot are taken as the code at pc.
    if (pastEnd && w.lineAddrs[0] != 0) memory.ReadLogical(pc, snapshot.bytes, snapshot.length);
    FillLines(pc, snapshot.bytes, static_cast<size_t>(snapshot.length), pane);
    // Keeps the reference for FormatDisassembly's comparison. w.code must be at least
    // kCodeSnapshotSize bytes long.
    std::memcpy(w.code, snapshot.bytes, static_cast<size_t>(snapshot.length));
  }
  Recolour(pc, pc, 0, pane);
}

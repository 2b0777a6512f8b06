// The text of the debugger's windows: registers, stack, memory dump and
// disassembly, each line in its fixed format, with the position header the
// register and stack windows put above their data.
#pragma once

#include <cstdio>
#include <string>

#include "debug/debug_pane.h"
#include "debug/target_memory.h"
#include "debug/target_registers.h"
#include "platform/types.h"
#include "support/addr24.h"

// The source position through the debug-point table, line and column as
// recorded (an editor's view replaces it to expand tabs).
class DebugPointSourceView : public SourcePositionView {
 public:
  bool ScreenPosition(u32 address, int* line, int* column) override;
  std::string OtherSourceFile(u32 address) override;
};

// "----------" and the source position of the address (with the file's name
// when it is not the program's), or "PC@..." without one.
void WritePositionHeader(ADDR24 address, DebugPane& pane, SourcePositionView& sources);

// The flag letters "SZXHXVNC" of the low byte of af, blanks for clear bits.
std::string FormatFlags(u16 af);

void FormatRegisters(DebugPane& pane, const RegisterRecord& regs, SourcePositionView& sources);
// Reads count words at SP and shows them.
void FormatStackWindow(DebugPane& pane, const RegisterRecord& regs, int count, TargetMemory& memory,
                       SourcePositionView& sources);
// Shows the words the target pushed at a stop.
void FormatStackData(DebugPane& pane, const RegisterRecord& regs, const u16* words, int byteCount,
                     SourcePositionView& sources);

// The memory dump window's state.
struct DumpState {
  bool physical = false;    // physical addresses, else logical
  u32 address = 0;          // first line in physical mode
  ADDR24 logicalAddress = 0;
  bool xpcGiven = false;    // the logical address was entered as xx:xxxx
  u8 buffer[128] = {};
};
extern DumpState gDumpState;

inline constexpr int kDumpLineBytes = 16;
// The address spaces the dump window scrolls through: logical addresses up to
// FFFFh, physical ones up to FFFFFh. A dump never runs past their end.
inline constexpr u32 kDumpLogicalEnd = 0x10000;
inline constexpr u32 kDumpPhysicalEnd = 0x100000;
// How many bytes from address (logical or physical, as the mode says) the
// window can show before its address space ends: 0 for an address past it.
u32 DumpRoom(u32 address, bool physical);
// A dump address as typed names a physical address when it has no page
// ("XX:") and more than four hexadecimal digits (leading zeros count, after
// a "0x"): 0D000 is physical, D000 logical, as a watch's physical address
// (0x0000D000) reads. The form decides, so one text is one byte everywhere.
bool DumpAddressIsPhysical(const std::string& text);
// One dump line: address, the bytes in hex, the bytes as characters (control
// codes, the blank and bytes from 80h shown as blanks).
std::string FormatDumpLineText(u32 lineAddress, const u8* bytes, int n, const DumpState& state);
// Reads one 128-byte page and writes its 8 lines: into the pane's ring lines
// 0-7 (count 0), or to the file (count not 0).
void FormatMemoryDump(u32 address, DebugPane* pane, int count, std::FILE* file, TargetMemory& memory);

// The assembly window's lines: the address of each line, one past the last.
struct DisasmWindowState {
  static constexpr int kMaxLines = 64;
  ADDR24 lineAddrs[kMaxLines + 2] = {};
  i32 lineCount = 0;
  u8 code[260] = {};
};
extern DisasmWindowState gDisasmWindow;

enum : int {
  kDisasmForceRead = 1,
  kDisasmCaretAtAddress = 2,
};
// Fills or recolours the assembly window for address, marking the PC's line.
void FormatDisassembly(ADDR24 address, int flags, ADDR24 pc, DebugPane& pane, TargetMemory& memory);
// The same at a stop, decoding from the code the target sent.
void DisassembleOnStop(ADDR24 pc, CodeSnapshot& snapshot, DebugPane& pane, TargetMemory& memory);

#include "debug/disasm_line.h"

#include "isa/cycle_tables.h"
#include "support/bounded_format.h"

std::string FormatDisassemblyLineText(ADDR24 address, const u8* code, i16 length, const char* text,
                                      i16* cycleValue) {
  char line[64];
  if (Addr24Logical(address) < gXmemWindowStart)
    FormatInto(line, sizeof line, "   %04x ", static_cast<unsigned>(Addr24Logical(address)));
  else
    FormatInto(line, sizeof line, "%02x:%04x ", static_cast<unsigned>(Addr24Bank(address)),
               static_cast<unsigned>(Addr24Logical(address)));
  for (int i = 0; i < 4; ++i) {
    if (i < length) AppendFormat(line, sizeof line, "%02X", static_cast<unsigned>(code[i]));
    else AppendFormat(line, sizeof line, "  ");
  }
  AppendFormat(line, sizeof line, " %-23.23s", text);
  i16 c = ClockCycles(line);
  *cycleValue = 0;
  if (c == 100) AppendFormat(line, sizeof line, "6+7n");
  else if (c == 101) AppendFormat(line, sizeof line, "8+6n");
  else if (c == 102) AppendFormat(line, sizeof line, "8+7n");
  else if ((c & 0xFF) == 0xFF) AppendFormat(line, sizeof line, " 8/2");
  else {
    AppendFormat(line, sizeof line, "%4d", static_cast<int>(c));
    *cycleValue = c;
  }
  return line;
}

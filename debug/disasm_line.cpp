#include "debug/disasm_line.h"

#include "isa/cycle_tables.h"
#include "isa/decode_tables.h"
#include "support/bounded_format.h"

namespace {

// The address and code-byte columns and the text column.
void FormatColumns(char* line, size_t size, ADDR24 address, const u8* code, size_t length, const char* text) {
  if (Addr24Logical(address) < gXmemWindowStart)
    FormatInto(line, size, "   %04x ", static_cast<unsigned>(Addr24Logical(address)));
  else
    FormatInto(line, size, "%02x:%04x ", static_cast<unsigned>(Addr24Bank(address)),
               static_cast<unsigned>(Addr24Logical(address)));
  for (size_t i = 0; i < 4; ++i) {
    if (i < length) AppendFormat(line, size, "%02X", static_cast<unsigned>(code[i]));
    else AppendFormat(line, size, "  ");
  }
  AppendFormat(line, size, " %-23.23s", text);
}

// A line without its trailing blanks.
std::string TrimmedLine(const std::string& line) { return line.substr(0, line.find_last_not_of(' ') + 1); }

}  // namespace

std::string FormatDisassemblyLineText(ADDR24 address, const u8* code, i16 length, const char* text,
                                      i16* cycleValue) {
  char line[64];
  FormatColumns(line, sizeof line, address, code, length < 0 ? 0 : static_cast<size_t>(length), text);
  *cycleValue = 0;
  // The cycle tables are the Quendle's: a Z180 line has no cycle field, the
  // text column ends it.
  if (SelectedDecodeKind() != CpuKind::Quendle) return TrimmedLine(line);
  i16 c = ClockCycles(line);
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

std::string FormatCutOffLineText(ADDR24 address, const u8* code, size_t available) {
  char line[64];
  FormatColumns(line, sizeof line, address, code, available, kCutOffText);
  // No cycles: the text column ends the line.
  return TrimmedLine(line);
}

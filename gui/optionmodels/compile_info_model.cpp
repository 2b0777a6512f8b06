/*
 * Formats the figures of a build summary as pairs of field name and text, without changing any
 * state. Addresses, counters and the board type go through Hex with a printf format, and the
 * totals, time and rate through Message, whose wording comes from the message catalogue.
 */
#include "gui/optionmodels/compile_info_model.h"

#include "resources/message_names.h"
#include "support/addr24.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

std::string Hex(const char* format, u32 value) {
  // The value is passed as unsigned long, so each format needs the l length: "%04lX" or "%lu".
  char text[24];
  FormatInto(text, sizeof text, format, static_cast<unsigned long>(value));
  return text;
}

std::string Message(int id, long long value) {
  char text[kResStringSize];
  // The catalogue text receives an int, so a larger value has to be bounded by the caller, as the
  // rate is.
  FormatInto(text, sizeof text, LoadResString(id), static_cast<int>(value));
  return text;
}

// Start, end and size of a 16-bit area.
void AddArea(CompileInfoLines& lines, const std::string& name, u32 start, u32 end) {
  u16 s = static_cast<u16>(start), e = static_cast<u16>(end);
  lines.emplace_back(name + "Start", Hex("%04lX", s));
  lines.emplace_back(name + "End", Hex("%04lX", e));
  // The end belongs to the area: 2000 to 2FFF gives 1000. An end one below the start gives 0000.
  lines.emplace_back(name + "Size", Hex("%04lX", static_cast<u16>(e - s + 1)));
}

}  // namespace

CompileInfoLines CompileInfoTexts(const CompileInfo& info, i32 boardType) {
  CompileInfoLines lines;
  AddArea(lines, "rootCode", info.rootCodeStart, info.rootCodeEnd);
  u32 xStart = Addr24ToPhysical(info.xmemCodeStart), xEnd = Addr24ToPhysical(info.xmemCodeEnd);
  lines.emplace_back("xmemCodeStart", Hex("%05lX", xStart));
  lines.emplace_back("xmemCodeEnd", Hex("%05lX", xEnd));
  lines.emplace_back("xmemCodeSize", Hex("%05lX", xEnd - xStart));
  AddArea(lines, "stack", info.stackStart, info.stackEnd);
  AddArea(lines, "auxStack", info.auxStackStart, info.auxStackEnd);
  AddArea(lines, "rootData", info.rootDataBottom, info.rootDataTop);

  i64 code = static_cast<i64>(xEnd - xStart) + static_cast<u16>(info.rootCodeEnd - info.rootCodeStart) + 2;
  lines.emplace_back("codeSize", Message(kMsgInfoCodeSize, code));
  lines.emplace_back("dataSize",
                     Message(kMsgInfoDataSize, static_cast<u16>(info.rootDataTop - info.rootDataBottom) + 1));
  lines.emplace_back("lines", Message(kMsgInfoLines, info.linesCompiled));
  u32 ms = info.endTime - info.startTime;
  lines.emplace_back("seconds", Message(kMsgInfoSeconds, ms / 1000));
  // A build timed at zero milliseconds has no rate; dividing by it would fail.
  if (ms == 0) {
    lines.emplace_back("rate", LoadResString(kMsgInfoRateUnknown));
  } else {
    // 60000 milliseconds make a minute: 500 lines in 1500 ms are 30000000 / 1500, or 20000 lines
    // per minute. The widening comes before the product, which could pass 32 bits.
    u64 rate = static_cast<u64>(info.linesCompiled) * 60000 / ms;
    lines.emplace_back("rate", Message(kMsgInfoRate, static_cast<long long>(rate > 0x7FFFFFFF ? 0x7FFFFFFF : rate)));
  }
  lines.emplace_back("firstCounter", Hex("%lu", info.firstCounter));
  lines.emplace_back("secondCounter", Hex("%lu", info.secondCounter));
  lines.emplace_back("boardType", Hex("0x%04lX", static_cast<u32>(boardType)));
  return lines;
}

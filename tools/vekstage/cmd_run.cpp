// vekstage run [--cpu quendle|z180] [--at ADDR] [--max-cycles N] [--dump ADDR,COUNT]
//              (FILE | --hex FILE | --bytes "HEX")
// Loads the code at the address (default 0000), runs it in the emulator until
// halt (Z180), rst 28h, a trap or the cycle limit, and prints the registers,
// the reason it stopped and the cycles counted.
#include <charconv>
#include <cstdio>
#include <string>

#include "sim/cpu.h"
#include "tools/vekstage/code_input.h"

namespace {

constexpr u64 kDefaultCycleLimit = 10'000'000;

std::string ShowAddress(const SimCpu& cpu, u16 logical) {
  char text[16];
  if (logical >= gXmemWindowStart) std::snprintf(text, sizeof text, "%02X:%04X", cpu.WindowPage(), logical);
  else std::snprintf(text, sizeof text, "%04X", logical);
  return text;
}

bool ParseDump(const std::string& text, u16* start, u32* count) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  u32 address = 0;
  const char* a = text.data();
  auto [endA, ecA] = std::from_chars(a, a + comma, address, 16);
  auto [endN, ecN] = std::from_chars(a + comma + 1, a + text.size(), *count, 10);
  if (ecA != std::errc() || endA != a + comma || address > 0xFFFF || ecN != std::errc() ||
      endN != a + text.size() || *count > 0x10000)
    return false;
  *start = static_cast<u16>(address);
  return true;
}

// Why a byte file is no binary image to run, or nothing: an empty file, one
// larger than the memory it would load into, or text (every byte a printable
// character, a tab or a line end: a source, a HEX or a hex-bytes file).
std::string NotAnImage(const StageCode& code) {
  if (code.bytes.empty()) return "the file is empty";
  if (Addr24ToPhysical(code.address) + code.bytes.size() > SimCpu::kMemorySize) return "the file is larger than the memory";
  for (u8 b : code.bytes)
    if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b >= 0x7F) return "";
  return "the file is text (give a file of hex bytes with --hex)";
}

int RunRun(StageArgs& args) {
  u64 limit = kDefaultCycleLimit;
  if (std::optional<std::string> text = args.TakeOption("--max-cycles")) {
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit, 10);
    if (ec != std::errc() || end != text->data() + text->size() || limit == 0) {
      std::fprintf(stderr, "vekstage run: --max-cycles takes a positive decimal number\n");
      return kStageUsage;
    }
  }
  std::vector<std::pair<u16, u32>> dumps;
  while (std::optional<std::string> text = args.TakeOption("--dump")) {
    u16 start = 0;
    u32 count = 0;
    if (!ParseDump(*text, &start, &count)) {
      std::fprintf(stderr, "vekstage run: --dump takes ADDR,COUNT (hex address, decimal count)\n");
      return kStageUsage;
    }
    dumps.emplace_back(start, count);
  }
  StageCode code;
  if (int rc = ReadStageCode(args, "run", &code); rc != kStageOk) return rc;
  if (std::string why = code.file.empty() ? "" : NotAnImage(code); !why.empty()) {
    std::fprintf(stderr, "vekstage run: %s: not a binary image: %s\n", code.file.c_str(), why.c_str());
    return kStageFailed;
  }

  SimCpu cpu(args.cpu());
  u16 logical = Addr24Logical(code.address);
  u8 bank = Addr24Bank(code.address);
  if (cpu.kind() == CpuKind::Quendle) {
    cpu.SetXpc(bank);
  } else {
    // The board's start-up puts the Z180's common area 1 at the window.
    cpu.Out(SimIoSpace::Internal, 0x3A, static_cast<u8>((gXmemWindowStart >> 12) << 4));
    cpu.Out(SimIoSpace::Internal, 0x38, bank);
  }
  cpu.LoadPhysical(Addr24ToPhysical(code.address), code.bytes.data(), code.bytes.size());
  cpu.regs().pc = logical;

  SimStop stop = cpu.Run(limit);
  const SimRegisters& r = cpu.regs();
  std::printf("A=%02X F=%02X BC=%04X DE=%04X HL=%04X IX=%04X IY=%04X SP=%04X PC=%04X XPC=%02X\n", r.a(), r.f(),
              r.bc(), r.de(), r.hl(), r.ix, r.iy, r.sp, r.pc, cpu.WindowPage());
  if (stop == SimStop::CycleLimit)
    std::printf("stop: %s\n", SimStopName(stop));
  else
    std::printf("stop: %s at %s\n", SimStopName(stop), ShowAddress(cpu, cpu.stopAddress()).c_str());
  std::printf("cycles=%llu\n", static_cast<unsigned long long>(cpu.cycles()));
  for (const auto& [start, count] : dumps) {
    for (u32 i = 0; i < count; i += 16) {
      std::printf("mem %04X:", static_cast<unsigned>((start + i) & 0xFFFF));
      for (u32 j = i; j < count && j < i + 16; ++j)
        std::printf(" %02X", cpu.ReadLogical(static_cast<u16>(start + j)));
      std::printf("\n");
    }
  }
  return kStageOk;
}

}  // namespace

VEK_STAGE_COMMAND("run",
                  "[--at ADDR] [--max-cycles N] [--dump ADDR,COUNT] (FILE | --hex FILE | --bytes \"HEX\")",
                  "run target code in the emulator and print the registers", RunRun);

// vekstage disasm [--cpu quendle|z180] [--at ADDR] (FILE | --hex FILE | --bytes "HEX")
// Prints the disassembly listing of the code: address, code bytes,
// instruction text and clock cycles, one instruction a line. An instruction
// that the end of the code cuts off shows its bytes and "(instruction cut off)".
#include <array>
#include <cstdio>
#include <cstring>

#include "codegen/target_cpu.h"
#include "debug/disasm.h"
#include "debug/disasm_line.h"
#include "tools/vekstage/code_input.h"

namespace {

int RunDisasm(StageArgs& args) {
  StageCode code;
  if (int rc = ReadStageCode(args, "disasm", &code); rc != kStageOk) return rc;
  SetTargetCpu(args.cpu());

  ADDR24 address = code.address;
  size_t offset = 0;
  while (offset < code.bytes.size()) {
    size_t left = code.bytes.size() - offset;
    char text[kDisasmTextSize];
    i16 length = 0;
    bool cutOff = false;
    DisassembleInstruction(address, code.bytes.data() + offset, left, &length, text, sizeof text, &cutOff);
    if (cutOff) {
      // The code ends inside the instruction: only the bytes given are shown.
      std::printf("%s\n", FormatCutOffLineText(address, code.bytes.data() + offset, left).c_str());
      break;
    }
    if (length < 1) length = 1;
    std::array<u8, 4> shown{};
    std::memcpy(shown.data(), code.bytes.data() + offset, left < shown.size() ? left : shown.size());
    i16 cycles = 0;
    std::printf("%s\n", FormatDisassemblyLineText(address, shown.data(), length, text, &cycles).c_str());
    offset += static_cast<size_t>(length);
    address = Addr24Add(address, length);
  }
  return kStageOk;
}

}  // namespace

VEK_STAGE_COMMAND("disasm", "[--at ADDR] (FILE | --hex FILE | --bytes \"HEX\")",
                  "disassemble target code with lengths and clock cycles", RunDisasm);

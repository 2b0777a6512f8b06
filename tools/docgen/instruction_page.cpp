#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "codegen/target_cpu.h"
#include "debug/disasm.h"
#include "debug/disasm_line.h"
#include "tools/docgen/help_pages.h"

namespace {

// Operand bytes are filled with these, so that their values can be told
// apart in the decoded text: a word shows as 7B2D, a byte as 2D or 7B, an
// index displacement in decimal as +45 or +123.
constexpr u8 kFill[] = {0x2D, 0x7B, 0x5E};

struct Form {
  std::string bytes;
  std::string text;
  std::string cycles;
};

std::string Hex(u8 byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// The decoded text with the filled operand values written as n, nn, d and e.
std::string OperandsAsLetters(std::string text) {
  static const std::regex kAddress3("\\b5E7B2D\\b"), kWord("\\b7B2D\\b"), kDisplacement("\\+(45|123)\\b"),
      kByte("\\b(2D|7B)\\b"), kRelative("^(jr|djnz)(\\s+(?:[a-z]+,)?)([0-9A-F]{4})$");
  text = std::regex_replace(text, kAddress3, "xnn");
  text = std::regex_replace(text, kWord, "nn");
  text = std::regex_replace(text, kDisplacement, "+d");
  text = std::regex_replace(text, kByte, "n");
  return std::regex_replace(text, kRelative, "$1$2e");
}

// The text and cycle columns of a decoded instruction; false when the bytes
// are no instruction of their own (the decoder's ??? or a lone prefix). Four
// fixed bytes are an index prefix, CB, a displacement and the opcode.
bool Decode(const std::vector<u8>& fixed, Form* form) {
  u8 code[8] = {};
  if (fixed.size() > 4) return false;
  std::copy(fixed.begin(), fixed.end(), code);
  const bool displacementInside = fixed.size() == 4;
  std::size_t f = 0;
  if (displacementInside) code[2] = kFill[f++];
  for (std::size_t i = fixed.size(); i < sizeof code && f < std::size(kFill); ++i) code[i] = kFill[f++];
  char text[kDisasmTextSize];
  i16 length = 0;
  DisassembleInstruction(ADDR24{}, code, sizeof code, &length, text, sizeof text);
  if (length < static_cast<i16>(fixed.size()) || std::string(text).find("???") != std::string::npos) return false;
  i16 cycles = 0;
  const std::string line = FormatDisassemblyLineText(ADDR24{}, code, length, text, &cycles);
  form->text = line.size() > 17 ? line.substr(17, 23) : std::string();
  while (!form->text.empty() && form->text.back() == ' ') form->text.pop_back();
  // An index prefix that names no index register is passed over by the processor.
  if ((fixed[0] == 0xDD || fixed[0] == 0xFD) && form->text.find("ix") == std::string::npos &&
      form->text.find("iy") == std::string::npos)
    return false;
  form->text = OperandsAsLetters(form->text);
  // Blanks between the mnemonic and its operands collapse to one.
  form->text = std::regex_replace(form->text, std::regex("^(\\S+)\\s+"), "$1 ");
  form->cycles = line.size() > 40 ? line.substr(40) : std::string();
  while (!form->cycles.empty() && form->cycles.front() == ' ') form->cycles.erase(0, 1);
  if (form->cycles == "0") form->cycles = "?";
  form->bytes.clear();
  for (i16 i = 0; i < length; ++i) {
    if (!form->bytes.empty()) form->bytes += ' ';
    const bool isFixed = static_cast<std::size_t>(i) < fixed.size() && !(displacementInside && i == 2);
    form->bytes += isFixed ? Hex(code[i]) : "..";
  }
  return true;
}

bool IsPrefix(CpuKind cpu, u8 byte) {
  if (byte == 0xCB || byte == 0xDD || byte == 0xED || byte == 0xFD) return true;
  return cpu == CpuKind::Quendle && (byte == 0xD3 || byte == 0xDB || byte == 0x76);
}

}  // namespace

std::string InstructionPage(CpuKind cpu) {
  SetTargetCpu(cpu);
  ResetDisassembler();
  std::map<std::string, std::vector<Form>> byMnemonic;
  auto add = [&](const std::vector<u8>& fixed) {
    Form form;
    if (!Decode(fixed, &form)) return;
    const std::string mnemonic = form.text.substr(0, form.text.find(' '));
    byMnemonic[mnemonic].push_back(form);
  };
  for (int b = 0; b < 256; ++b) {
    const u8 first = static_cast<u8>(b);
    if (!IsPrefix(cpu, first)) add({first});
  }
  for (int b = 0; b < 256; ++b) {
    const u8 second = static_cast<u8>(b);
    add({0xCB, second});
    add({0xED, second});
    for (u8 index : {u8{0xDD}, u8{0xFD}}) {
      if (IsPrefix(cpu, second)) continue;
      add({index, second});
      add({index, 0xCB, 0x00, second});
    }
  }

  const bool quendle = cpu == CpuKind::Quendle;
  std::string page = std::string("# ") + (quendle ? "Quendle" : "Z180") + " instructions\n\n";
  page += "Every instruction the assembler and the disassembler know for the processor, by mnemonic: its bytes "
          "(`..` an operand byte), its form (`n` a byte, `nn` a word, `d` an index displacement, `e` a relative "
          "jump's target";
  page += quendle ? ", `xnn` an extended-memory address" : "";
  page += quendle ? ") and its clock cycles (`?` where the cycle tables give none).\n\n"
                  : "). The cycle tables are the Quendle's: no clock cycles are given for the Z180.\n\n";
  if (quendle)
    page += "The prefixes `ioi` (D3), `ioe` (DB) and `altd` (76) stand before an instruction: `ioi` and `ioe` turn "
            "its memory access into an internal or external I/O access, `altd` makes it write the alternate "
            "registers.\n\n";
  for (const auto& [mnemonic, forms] : byMnemonic) {
    page += "<a id=\"" + mnemonic + "\"></a>\n\n## " + mnemonic + "\n\n";
    page += quendle ? "| bytes | instruction | cycles |\n|---|---|---|\n" : "| bytes | instruction |\n|---|---|\n";
    for (const Form& form : forms)
      page += "| `" + form.bytes + "` | `" + form.text + "` |" + (quendle ? " " + form.cycles + " |" : "") + "\n";
    page += "\n";
  }
  return page;
}

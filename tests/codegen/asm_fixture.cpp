/*
 * Drives the assembler for tests and turns its results into bytes and text they can compare. An
 * AsmSession sets up the assembler's global state and its destructor resets it, so the lines
 * assembled in between build on one another. Code is read back from the shadow image after the
 * current cache is flushed. DisassembleForAssembler rewrites disassembled text into the syntax the
 * assembler reads.
 */
#include "asm_fixture.h"

#include <cctype>
#include <cstring>

#include "debug/disasm.h"

#include <cstdio>
#include <sstream>

#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"

// The state set here is global, so two sessions must not overlap: the end of one would reset the
// other.
AsmSession::AsmSession(CpuKind cpu, bool withOrigin) : texts_(std::map<int, std::string>{}) {
  BeginAsmSession(cpu);
  SetAsmNameTable(&names);
  gLoadFlags = kLoadListing | kLoadFlash;
  gCompileKind = CompileKind::kFullBuild;
  SelectEmitCacheSet();
  if (withOrigin) ParseOriginDirective(1, gRootCodeCache, "code 0x00 0x1000 0x6000 apply");
}

AsmSession::~AsmSession() { ResetCompileSession(); }

void AsmSession::Assemble(const std::vector<std::string>& lines, bool debug) {
  // Line numbers start again at 1 with each call, so a diagnostic's line counts within its own
  // list.
  int number = 0;
  for (const std::string& line : lines) {
    gAsmSource = AsmSourcePosition{"test.c", ++number};
    AssembleText(line.c_str(), debug);
  }
}

std::vector<u8> AsmSession::ImageBytes(ADDR24 from, int count) {
  gCurrentCodeCache->Flush();
  std::vector<u8> bytes(static_cast<size_t>(count));
  ReadShadowImage(from, count, bytes.data());
  return bytes;
}

std::vector<u8> AsmSession::Bytes() {
  gCurrentCodeCache->Flush();
  // The length runs from the origin to the cache's current address, so the code must lie in one
  // piece from there.
  int count = Addr24Distance(gCurrentCodeCache->current, origin);
  return ImageBytes(origin, count);
}

std::vector<int> AsmSession::Messages() const {
  std::vector<int> numbers;
  for (const AsmDiagnostic& d : CollectedAsmDiagnostics()) numbers.push_back(d.number);
  return numbers;
}

bool AsmSession::HasMessage(int number) const {
  for (int n : Messages()) {
    if (n == number) return true;
  }
  return false;
}

// Words are separated by white space. One that is not hexadecimal makes stoul throw, and a value
// above FF keeps its low byte.
std::vector<u8> HexBytes(const std::string& text) {
  std::istringstream in(text);
  std::vector<u8> bytes;
  std::string word;
  while (in >> word) bytes.push_back(static_cast<u8>(std::stoul(word, nullptr, 16)));
  return bytes;
}

std::string ShowBytes(const std::vector<u8>& bytes) {
  std::string text;
  char b[4];
  for (u8 v : bytes) {
    std::snprintf(b, sizeof b, "%02X", v);
    if (!text.empty()) text += ' ';
    text += b;
  }
  return text;
}

namespace {

// The disassembler writes numbers as upper-case hexadecimal without a suffix;
// the assembler reads them with an h suffix and a leading digit.
std::string AssemblerSyntax(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    auto isHex = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); };
    bool wordStart = i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]));
    std::size_t j = i;
    while (j < text.size() && isHex(text[j])) ++j;
    bool wordEnd = j == text.size() || !std::isalnum(static_cast<unsigned char>(text[j]));
    // A run of digits counts when no letter or digit touches it: 7F becomes 07Fh, while the 2 in
    // r2 stays. The extra 0 is needed where the number begins with a letter.
    if (wordStart && wordEnd && j > i) {
      out += "0" + text.substr(i, j - i) + "h";
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

std::string DisassembleForAssembler(ADDR24 address, const std::vector<u8>& bytes) {
  SelectDisasmTables();
  SelectLengthTables();
  i16 length = 0;
  char text[kDisasmTextSize];
  DisassembleInstruction(address, bytes.data(), bytes.size(), &length, text, sizeof text);
  std::string syntax = AssemblerSyntax(text);
  // Far jumps and calls show bank and address as one six-digit number; a call
  // names the bank before the address, a jump into bank 0 the address alone.
  for (const char* far : {"lcall", "ljp"}) {
    std::size_t at = syntax.rfind(far, 0) == 0 ? syntax.find_first_not_of(' ', std::strlen(far)) : std::string::npos;
    // Eight characters are the added 0, six digits and the h; operands of another length stay as
    // they are.
    if (at == std::string::npos || syntax.size() != at + 8 || syntax.back() != 'h') continue;
    std::string bank = syntax.substr(at + 1, 2);
    std::string address = "0" + syntax.substr(at + 3);
    // For example, lcall 0123456h becomes lcall 012h,03456h, and ljp 0003456h becomes ljp 03456h.
    syntax = syntax.substr(0, at) + (std::strcmp(far, "lcall") == 0 ? "0" + bank + "h," + address : address);
  }
  return syntax;
}

#include "asm_fixture.h"

#include <cstdio>
#include <sstream>

#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "codegen/emit_cache.h"
#include "compcore/build_flags.h"
#include "compcore/download_listing.h"
#include "compcore/origins.h"

AsmSession::AsmSession(i16 cpu, bool withOrigin) : texts_(std::map<int, std::string>{}) {
  BeginAsmSession(cpu);
  SetAsmNameTable(&names);
  gLoadFlags = 0x11;
  gCompileKind = 0;
  SelectEmitCacheSet();
  if (withOrigin) ParseOriginDirective(1, gRootCodeCache, "code 0x00 0x1000 0x6000 apply");
}

AsmSession::~AsmSession() {
  SetAsmNameTable(nullptr);
  SetAsmReportSink(nullptr);
  ResetDownloadListing();
  gLoadFlags = 0;
}

void AsmSession::Assemble(const std::vector<std::string>& lines, bool debug) {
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

// A fresh assembly session for one test: both instruction sets, a root code
// origin at 00:1000, the image shadow and the collected diagnostics.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "asm/asm_names_memory.h"
#include "image/image_report.h"
#include "isa/cpu_kind.h"
#include "support/addr24.h"
#include "tests/common/test_catalogue.h"

class AsmSession {
 public:
  explicit AsmSession(CpuKind cpu = CpuKind::Quendle, bool withOrigin = true);
  ~AsmSession();
  AsmSession(const AsmSession&) = delete;
  AsmSession& operator=(const AsmSession&) = delete;

  // Assembles lines (each may hold several instructions separated by '$').
  void Assemble(const std::vector<std::string>& lines, bool debug = false);
  // Bytes emitted from the origin start up to the current code address, as
  // the image holds them after a flush.
  std::vector<u8> Bytes();
  std::vector<u8> ImageBytes(ADDR24 from, int count);
  std::vector<int> Messages() const;
  bool HasMessage(int number) const;

  MemoryAsmNames names;
  ADDR24 origin = MakeAddr24(0, 0x1000);

 private:
  ScopedResourceModule texts_;
};

// "DD 36 03 07" -> bytes.
std::vector<u8> HexBytes(const std::string& text);
std::string ShowBytes(const std::vector<u8>& bytes);
// The disassembler's text of the instruction at the start of bytes, in the
// assembler's syntax (numbers with an h suffix).
std::string DisassembleForAssembler(ADDR24 address, const std::vector<u8>& bytes);

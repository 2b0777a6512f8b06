// A compile of a program text through the unit loop for the front end's
// tests: its diagnostics, symbols and the bytes it placed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/unit_compile_session.h"
#include "compcore/symbols/symbol_table.h"
#include "isa/cpu_kind.h"
#include "support/addr24.h"
#include "tests/common/test_catalogue.h"

class FrontEndTest : public testing::Test {
 protected:
  FrontEndTest();
  ~FrontEndTest() override;

  // Compiles text as file "t.c"; false when the compile was stopped.
  bool Compile(const std::string& text, CpuKind cpu = CpuKind::Quendle);
  // Starts a session without compiling (for calls into the front end).
  void Begin(const std::string& text = "", CpuKind cpu = CpuKind::Quendle);
  // "LINE:COL:NUMBER" of every diagnostic, in list order.
  std::vector<std::string> Diagnostics() const;
  std::vector<int> Numbers() const;
  SymbolEntry* Global(const char* name) const;
  // Bytes of the image (as written so far) from an address.
  std::vector<u8> Bytes(ADDR24 address, int count) const;
  std::vector<u8> BytesOf(const char* name, int count) const;

  std::unique_ptr<UnitCompileSession> session;

 private:
  ScopedResourceModule texts_;
};

std::string Hex(const std::vector<u8>& bytes);

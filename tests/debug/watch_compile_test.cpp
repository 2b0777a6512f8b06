// The watch compile of names of static storage: the code, run on the emulator
// of each processor, calls the watch entry with the 10-byte result of the
// name's type, modifiers and value on the stack and returns with the stack as
// it found it; other expressions are refused.
#include <gtest/gtest.h>

#include "compcore/driver/compiler_config.h"
#include "compcore/driver/compiler_hosts.h"
#include "compcore/driver/compiler_tables.h"
#include "compcore/driver/watch_compile.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "debug/watch_format.h"
#include "sim/cpu.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

// Code, entry, return address and stack lie apart from each other and from the variables at C000
// to C011, so that a run cannot overwrite what it reads.
constexpr u16 kCodeAt = 0xCC00;
constexpr u16 kWatchEntry = 0x0100;
constexpr u16 kStackTop = 0xD800;
constexpr u16 kReturnTo = 0x0200;

class WatchCompileTest : public ::testing::Test {
 protected:
  // The watch entry is declared last, once the tables exist, since compiled code finds it by its
  // name in the symbol table. The member texts_ is built before this body runs, so message 739 has
  // its text during the set-up.
  WatchCompileTest() : texts_({{739, "ERROR"}}) {
    ResetCompileSession();
    InstallCompilerHosts();
    gCfgSym = 400;
    InitCompilerTables();
    Declare("dkDoWatchExpression", 0, kTypeInt, kWatchEntry);
  }
  // This body runs before texts_ is destroyed, so the reset still has the message texts.
  ~WatchCompileTest() override { ResetCompileSession(); }

  // DeclareSymbol takes no address, so it is set on the returned entry afterwards, in bank 0.
  static SymbolEntry* Declare(const char* name, i32 modifiers, i16 type, u16 address, i16 kind = kSymGlobal) {
    SymbolEntry* e = DeclareSymbol(name, modifiers, type, 0, kind, nullptr, 0);
    e->address = MakeAddr24(0, address);
    return e;
  }

  // Runs the watch code until it returns; the result the entry saw.
  static WatchResult Run(CpuKind kind, const WatchCode& watch, const std::vector<std::pair<u16, u8>>& memory) {
    SimCpu cpu(kind);
    for (auto [at, byte] : memory) cpu.WriteLogical(at, byte);
    for (size_t i = 0; i < watch.code.size(); ++i) cpu.WriteLogical(static_cast<u16>(kCodeAt + i), watch.code[i]);
    // The entry is a bare ret: the call comes straight back, and the watch code must clear its own
    // arguments off the stack.
    cpu.WriteLogical(kWatchEntry, 0xC9);  // ret
    cpu.regs().sp = kStackTop;
    // The return address goes on the stack low byte first, as a call would push it: 00 at D7FE and
    // 02 at D7FF. The last ret of the watch code takes it off, which brings sp back to D800.
    cpu.WriteLogical(kStackTop - 2, static_cast<u8>(kReturnTo));
    cpu.WriteLogical(kStackTop - 1, static_cast<u8>(kReturnTo >> 8));
    cpu.regs().sp = kStackTop - 2;
    cpu.regs().pc = kCodeAt;
    WatchResult seen{};
    bool entered = false;
    // The limit of 100 steps ends a run whose code never returns; the check of pc after the loop
    // then fails instead of the test hanging.
    for (int i = 0; i < 100 && cpu.regs().pc != kReturnTo; ++i) {
      if (cpu.regs().pc == kWatchEntry) {
        entered = true;
        // At the entry sp points to the two bytes of the call's return address, so the result
        // begins at sp + 2. It is copied before the step that executes the ret, while it is still
        // on the stack.
        for (size_t b = 0; b < seen.size(); ++b) seen[b] = cpu.ReadLogical(static_cast<u16>(cpu.regs().sp + 2 + b));
      }
      EXPECT_EQ(cpu.Step(), SimStop::None);
    }
    EXPECT_TRUE(entered);
    EXPECT_EQ(cpu.regs().pc, kReturnTo);
    EXPECT_EQ(cpu.regs().sp, kStackTop) << "the stack is left as it was found";
    return seen;
  }

  ScopedResourceModule texts_;
};

TEST_F(WatchCompileTest, NamesOfEachTypeGiveTheirResultOnBothProcessors) {
  Declare("c", 0, kTypeChar, 0xC000);
  Declare("i", 0, kTypeInt, 0xC002);
  Declare("l", 0, kTypeLong, 0xC004);
  Declare("f", 0, kTypeFloat, 0xC008, kSymFileStatic);
  Declare("p", kDerivePointer, kTypeChar, 0xC00C);
  Declare("a", kDeriveArray, kTypeInt, 0xC010);
  Declare("fn", kDeriveFunction, kTypeInt, 0x1234);
  // Values are stored low byte first. The 0x99 after c shows a read that is too wide: c must give
  // 0x41, not 0x9941. The bytes FE FF of i give 0xFFFE with the upper half zero, not
  // sign-extended. The pointer p gives its contents, 0x01D9, while the array and the function give
  // their own addresses.
  const std::vector<std::pair<u16, u8>> memory = {{0xC000, 0x41}, {0xC001, 0x99}, {0xC002, 0xFE}, {0xC003, 0xFF},
                                                  {0xC004, 0x60}, {0xC005, 0x79}, {0xC006, 0xFE}, {0xC007, 0xFF},
                                                  {0xC008, 0x00}, {0xC009, 0x00}, {0xC00A, 0xC0}, {0xC00B, 0x3F},
                                                  {0xC00C, 0xD9}, {0xC00D, 0x01}};
  struct Case {
    const char* text;
    u8 type;
    u32 modifiers;
    u32 value;
  } cases[] = {
      {"c", kTypeChar, 0, 0x41},           {" i ", kTypeInt, 0, 0xFFFE},
      {"l", kTypeLong, 0, 0xFFFE7960},     {"f", kTypeFloat, 0, 0x3FC00000},
      {"p", kTypeChar, kDerivePointer, 0x01D9}, {"a", kTypeInt, kDeriveArray, 0xC010},
      {"fn", kTypeInt, kDeriveFunction, 0x1234},
  };
  // The kind chooses only the emulator; the compile call is not told of it, so the code it gives
  // has to run alike on both.
  for (CpuKind kind : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(CpuKindName(kind)) + " " + c.text);
      const WatchCode watch = CompileWatchExpression(c.text);
      ASSERT_EQ(watch.status, WatchCompileStatus::kCompiled);
      EXPECT_EQ(watch.result, 1);
      const WatchResult r = Run(kind, watch, memory);
      EXPECT_EQ(WatchTypeCode(r), c.type);
      EXPECT_EQ(WatchModifiers(r), c.modifiers);
      EXPECT_EQ(WatchValue(r), c.value);
    }
  }
}

TEST_F(WatchCompileTest, OtherExpressionsAreRefused) {
  Declare("g", 0, kTypeInt, 0xC000);
  // The symbol k is in the table, but an automatic variable has no fixed address, so it is refused
  // with the same status as a name that was never declared.
  DeclareSymbol("k", 0, kTypeInt, 2, kSymAuto, nullptr, 0);
  EXPECT_EQ(CompileWatchExpression("g + 1").status, WatchCompileStatus::kNotAName);
  EXPECT_EQ(CompileWatchExpression("").status, WatchCompileStatus::kNotAName);
  EXPECT_EQ(CompileWatchExpression("1g").status, WatchCompileStatus::kNotAName);
  EXPECT_EQ(CompileWatchExpression("nothing").status, WatchCompileStatus::kUnknownName);
  EXPECT_EQ(CompileWatchExpression("k").status, WatchCompileStatus::kUnknownName);
  EXPECT_TRUE(CompileWatchExpression("g + 1").code.empty());
}

// This test stands outside the fixture because the fixture declares the watch entry. The name g is
// a valid global, so the status can come only from the missing entry. The closing reset is reached
// even when the check fails, since EXPECT does not leave the function.
TEST(WatchCompileWithoutEntry, ABiosWithoutTheWatchEntryIsReported) {
  ResetCompileSession();
  InstallCompilerHosts();
  gCfgSym = 400;
  InitCompilerTables();
  DeclareSymbol("g", 0, kTypeInt, 0, kSymGlobal, nullptr, 0);
  EXPECT_EQ(CompileWatchExpression("g").status, WatchCompileStatus::kNoWatchEntry);
  ResetCompileSession();
}

}  // namespace

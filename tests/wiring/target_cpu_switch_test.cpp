// Every way of switching the processor goes through SetTargetCpu, and each
// leaves the same selections behind: the processor kind, the memory
// configuration, the TARGETCPU macro, the assembler's instruction table and
// condition names, and the disassembler's decode and length pages. A reset of
// the disassembler keeps them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codegen/asm_session.h"
#include "codegen/memory_config.h"
#include "codegen/target_cpu.h"
#include "driver/compile_environment.h"
#include "driver/unit_compile_session.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/seam_directive_handlers.h"
#include "debug/disasm.h"
#include "asm/asm_tables.h"
#include "isa/cpu_kind.h"
#include "isa/decode_tables.h"
#include "support/session_reset.h"

namespace {

struct Entry {
  const char* name;
  // Switches to the processor and checks (inside the entry's own lifetime,
  // for the entries that are objects) what follows from it.
  std::function<void(CpuKind, const std::function<void()>&)> switchTo;
};

const Entry kEntries[] = {
    {"SetTargetCpu",
     [](CpuKind kind, const std::function<void()>& check) {
       SetTargetCpu(kind);
       check();
     }},
    {"processor pragma",
     [](CpuKind kind, const std::function<void()>& check) {
       SetDirectiveHandlers(nullptr);  // the compiler's own
       Directives().SetTargetCpu(kind);
       check();
     }},
    {"assembler session",
     [](CpuKind kind, const std::function<void()>& check) {
       BeginAsmSession(kind);
       check();
     }},
    {"unit compile session",
     [](CpuKind kind, const std::function<void()>& check) {
       UnitCompileSession session(kind, "prog.c", "");
       check();
     }},
    {"compile environment",
     [](CpuKind kind, const std::function<void()>& check) {
       CompileEnvironment environment(kind, false);
       check();
     }},
    {"board compile environment",
     [](CpuKind kind, const std::function<void()>& check) {
       CompileEnvironment environment(kind, true);
       check();
     }},
};

CpuKind Other(CpuKind kind) { return kind == CpuKind::Quendle ? CpuKind::Z180 : CpuKind::Quendle; }

void ExpectSelectionsOf(CpuKind kind, const std::string& context) {
  SCOPED_TRACE(context);
  const bool quendle = kind == CpuKind::Quendle;
  EXPECT_EQ(gTargetCpuKind, kind);
  EXPECT_EQ(IsQuendle(), quendle);
  EXPECT_EQ(gMemoryConfiguration, quendle ? static_cast<MemoryConfiguration*>(&gQNKMemoryConfiguration)
                                          : &gZ180MemoryConfiguration);
  const char* macro = LookupMacroBody("TARGETCPU");
  ASSERT_NE(macro, nullptr);
  EXPECT_STREQ(macro, quendle ? "QNK" : "Z180");
  EXPECT_EQ(CurrentInstructionTable(), quendle ? &QuendleInstructionTable() : &Z180InstructionTable());
  EXPECT_EQ(gConditionNames, ConditionNamesFor(kind));
  EXPECT_EQ(SelectedDecodeKind(), kind);
  EXPECT_EQ(&SelectedDecodeTables(), &DisasmTablesFor(kind));
  EXPECT_EQ(&SelectedLengthTables(), &DisasmTablesFor(kind));
}

class TargetCpuSwitch : public testing::TestWithParam<CpuKind> {
 protected:
  ~TargetCpuSwitch() override {
    SetDirectiveHandlers(nullptr);
    ResetCompileSession();
  }
};

TEST_P(TargetCpuSwitch, EveryEntryDerivesTheSameSelections) {
  const CpuKind kind = GetParam();
  for (const Entry& entry : kEntries) {
    SetTargetCpu(Other(kind));
    entry.switchTo(kind, [&] {
      ExpectSelectionsOf(kind, entry.name);
      // A reset of the disassembler leaves the compile's processor.
      ResetDisassembler();
      ExpectSelectionsOf(kind, std::string(entry.name) + ", then the disassembler reset");
    });
  }
}

TEST_P(TargetCpuSwitch, TheDisassemblerDecodesForTheSwitchedProcessor) {
  // ED 67 is rrd on the Z180 and a Quendle-only instruction otherwise: the
  // decode page of the processor switched to is the one read.
  const CpuKind kind = GetParam();
  SetTargetCpu(Other(kind));
  char other[kDisasmTextSize];
  i16 length = 0;
  const u8 code[] = {0xED, 0x67, 0x00, 0x00};
  DisassembleInstruction(0x1000, code, &length, other);
  SetTargetCpu(kind);
  ResetDisassembler();
  char switched[kDisasmTextSize];
  DisassembleInstruction(0x1000, code, &length, switched);
  EXPECT_STRNE(other, switched);
  SetTargetCpu(Other(kind));
  char back[kDisasmTextSize];
  DisassembleInstruction(0x1000, code, &length, back);
  EXPECT_STREQ(other, back);
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, TargetCpuSwitch, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return std::string(CpuKindName(info.param)); });

}  // namespace

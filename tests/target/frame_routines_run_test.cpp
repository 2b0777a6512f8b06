// Prologs and epilogs that call the library's frame and interrupt routines,
// run on the emulator with those routines: SP, IX, the return value and the
// register variables come back, on both processors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asm/asm_line.h"
#include "asm/asm_names.h"
#include "codegen/asm_names_compiler.h"
#include "codegen/asm_session.h"
#include "codegen/code_output.h"
#include "codegen/function_frame.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"
#include "tests/target/rt_runner.h"

namespace {

// Both addresses are repeated as text or bytes further down: 0x6000 in the origin directive and in
// the callers' call and jump instructions, 0x8000 in the clobber lines. They have to change
// together.
constexpr u16 kFunctionAt = 0x6000;
constexpr u16 kRegisterArea = 0x8000;

// One function to generate and the gFrameFlags value its prolog must produce. The cases are filled
// in by position, so the order of the fields matters.
struct RoutineFrame {
  const char* name;
  u8 flags0, flags1;  // gCurFuncFlags bytes 0 and 1
  u8 useIx;
  i16 autos;
  int registers;  // 2-byte register variables
  u8 frameFlags;  // expected
  std::vector<std::string> body;
};

const std::vector<std::string> kRoutines = {"sspixffn_", "sspixff_",  "sspixfn_",  "sspixf_",   "sspixrffw_",
                                            "sspixrff_", "sspixrf_",  "rspixffn_", "rspixff_",  "rspixfn_",
                                            "rspixf_",   "rspixrff_", "rspixrf_",  "entint_",   "intr1",
                                            "intr2"};

// The function's code at 0x6000, its routine calls bound to the library's
// addresses, its register variables declared from 0x8000.
std::vector<u8> Generate(CpuKind cpu, const RtImage& image, const RoutineFrame& f) {
  // The compiler keeps its state in globals, so each call sets up a whole session and tears it
  // down at the end. The tables and hosts are created before the directive, labels and symbols
  // that follow.
  BeginAsmSession(cpu);
  SetAsmNameTable(nullptr);
  InstallCompilerHosts();
  AllocSymbolTables(400);
  CreateFixupTables();
  gLoadFlags = kLoadListing | kLoadFlash;
  gCompileKind = CompileKind::kFullBuild;
  SelectEmitCacheSet();
  ParseOriginDirective(1, gRootCodeCache, "code 0x00 0x6000 0x1000 apply");
  for (const auto& [label, address] : image.labels) AsmNames().DefineLabel(label, MakeAddr24(0, address), true);
  for (int i = 0; i < f.registers; ++i) {
    std::string name = "r" + std::to_string(i);
    SymbolEntry* e = DeclareSymbol(name.c_str(), 0, kTypeInt, 0, kSymRegister, nullptr, 0);
    // Two bytes each, upward from the start of the area: r0 at 0x8000, r1 at 0x8002.
    e->address = MakeAddr24(0, static_cast<u16>(kRegisterArea + 2 * i));
  }
  gRegisterVarBytes = static_cast<i16>(2 * f.registers);
  // The top is one past the last variable: four of them take 8 bytes and end at 0x8008. The cast
  // to i16 makes the number negative but keeps its 16 bits.
  gRegisterVarAreaTop = static_cast<i16>(kRegisterArea + 2 * f.registers);
  gCurFuncFlags[0] = f.flags0;
  gCurFuncFlags[1] = f.flags1;
  gUseIxFrame = f.useIx;
  EmitFunctionProlog(f.autos, gRegisterVarBytes);
  // Checked straight after the prolog, so a wrong choice of frame shows up here and not only as a
  // failed run later.
  EXPECT_EQ(gFrameFlags, f.frameFlags) << f.name;
  for (const std::string& line : f.body) AssembleText(line.c_str(), false);
  EmitFunctionEpilog(true);
  // The code has to leave the cache before ReadShadowImage fetches it. Its size is the distance
  // from the function's start to the cache's current address.
  gCurrentCodeCache->Flush();
  int size = Addr24Distance(gCurrentCodeCache->current, MakeAddr24(0, kFunctionAt));
  std::vector<u8> code(static_cast<size_t>(size));
  ReadShadowImage(MakeAddr24(0, kFunctionAt), size, code.data());
  // Clears the flags and ends the session so that the next case starts afresh. The code is already
  // in its own vector by then.
  gCurFuncFlags[0] = gCurFuncFlags[1] = 0;
  ResetCompileSession();
  return code;
}

class FrameRoutinesRun : public ::testing::TestWithParam<CpuKind> {};

TEST_P(FrameRoutinesRun, RoutineFramesComeBackWhole) {
  // kSize and kUseix belong to the second flag byte, kStep and kChecks to the first; the cases
  // below pass them in that order.
  constexpr u8 kSize = 0x10, kUseix = 0x08, kStep = 0x30, kChecks = 0x22;
  // Overwrites all four register variables, 0x8000 to 0x8007. Without this they would still hold
  // their old values even if the epilog restored nothing.
  const std::vector<std::string> clobber = {"ld hl, 0x5555", "ld (0x8000), hl", "ld (0x8002), hl",
                                            "ld (0x8004), hl", "ld (0x8006), hl"};
  // The clobber goes first because it uses HL, and the tail must leave 7 there as the return
  // value.
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = clobber;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // Writes 7 to a local through IX and reads it back into HL, so the return value is right only if
  // IX points into the frame and the local is real memory.
  const std::vector<std::string> ixLocal = {"ld (ix-2), 7", "ld (ix-1), 0", "ld l, (ix-2)", "ld h, (ix-1)"};
  const RoutineFrame frames[] = {
      {"size, locals", 0, kSize, 0, 6, 0, 0x10, {"ld hl, 7"}},
      {"size, useix, locals", 0, kSize | kUseix, 1, 4, 0, 0x11, ixLocal},
      {"size, useix, register variables", 0, kSize | kUseix, 1, 4, 4, 0x19, with(ixLocal)},
      {"step, size, useix, register variables", kStep, kSize | kUseix, 1, 4, 4, 0x59, with(ixLocal)},
      {"size, register variables without ix", 0, kSize, 0, 2, 2, 0x10, with({"ld hl, 7"})},
      {"stack checks", kChecks, 0, 0, 4, 0, 0x16, {"ld hl, 7"}},
      {"stack checks, useix", kChecks, kUseix, 1, 4, 0, 0x17, ixLocal},
      {"stack checks, useix, register variables", kChecks, kUseix, 1, 4, 4, 0x1F, with(ixLocal)},
  };
  RtRunner runner(GetParam(), kRoutines);
  for (const RoutineFrame& f : frames) {
    std::vector<u8> code = Generate(GetParam(), runner.image(), f);
    Machine& m = runner.machine();
    m.Load(kFunctionAt, code);
    // Each byte gets the low byte of its own address, so a restore from the wrong place or in the
    // wrong order is noticed.
    for (u16 a = kRegisterArea; a < kRegisterArea + 8; ++a) m.cpu.WriteLogical(a, static_cast<u8>(a));
    m.r().ix = 0x4321;
    m.r().sp = kStackTop;
    // The three bytes are call 0x6000. The run has to end right behind them, at kCodeAt + 3; the
    // same kind of stop at another address would mean that the function never came back.
    ASSERT_EQ(runner.Run({0xCD, 0x00, 0x60}), SimStop::Rst28) << f.name << " at " << std::hex << m.cpu.stopAddress();
    EXPECT_EQ(m.cpu.stopAddress(), kCodeAt + 3) << f.name;
    EXPECT_EQ(m.r().sp, kStackTop) << f.name;
    EXPECT_EQ(m.r().ix, 0x4321) << f.name;
    EXPECT_EQ(m.r().hl(), 7) << f.name;
    // Only the variables the case declares are compared. The clobber may write more than that, and
    // nothing has to restore the rest.
    for (u16 a = kRegisterArea; a < kRegisterArea + 2 * f.registers; ++a)
      EXPECT_EQ(m.mem(a), static_cast<u8>(a)) << f.name << " register byte " << std::hex << a;
  }
}

// An interrupt function enters its exit routine with its return: every
// register comes back, SP too. The Quendle's reti takes the priority the
// interrupt pushed above the return address: the caller pushes both.
TEST_P(FrameRoutinesRun, InterruptFunctionsRestoreEveryRegister) {
  bool z180 = GetParam() == CpuKind::Z180;
  std::vector<std::string> routines = kRoutines;
  if (z180) routines.push_back("intr3");  // retn: the Z180's only
  RtRunner runner(GetParam(), routines);
  std::vector<u8> kinds = {1, 2};
  if (z180) kinds.push_back(3);
  for (u8 kind : kinds) {
    // The kind is the whole second flag byte, and the expected frame flags are 0. The body changes
    // HL, BC, DE and A, which the exit routine has to bring back.
    RoutineFrame f{"interrupt", 0, kind, 0, 2, 0, 0, {"ld hl, 0x1111", "ld bc, 0x2222", "ld de, 0x3333", "xor a"}};
    std::vector<u8> code = Generate(GetParam(), runner.image(), f);
    Machine& m = runner.machine();
    m.Load(kFunctionAt, code);
    m.r().sp = kStackTop;
    m.r().SetPair(kRegH, 0xA1A2);
    m.r().SetPair(kRegB, 0xB1B2);
    m.r().SetPair(kRegD, 0xD1D2);
    m.r().main[kRegA] = 0x5A;
    // Only kind 1 on the Quendle needs the priority on the stack. The other kinds are entered by a
    // plain call, which pushes just the return address.
    bool interruptFrame = kind == 1 && GetParam() == CpuKind::Quendle;
    // ld hl, back; push hl; push ip; jp f; back:
    const u16 back = kCodeAt + 9;
    // The first sequence is 3 + 1 + 2 + 3 = 9 bytes long, which is why back is kCodeAt + 9. It
    // pushes back as the return address, then the priority, and enters the function with a jump,
    // since a call would push another address on top.
    std::vector<u8> caller = interruptFrame ? std::vector<u8>{0x21, static_cast<u8>(back), back >> 8, 0xE5, 0xED, 0x76,
                                                              0xC3, 0x00, 0x60}
                                            : std::vector<u8>{0xCD, 0x00, 0x60};
    ASSERT_EQ(runner.Run(caller), SimStop::Rst28) << int(kind);
    EXPECT_EQ(m.cpu.stopAddress(), kCodeAt + caller.size()) << int(kind);
    EXPECT_EQ(m.r().sp, kStackTop) << int(kind);
    // The longer caller loads HL with back after the register was set, so that is the value the
    // function finds and has to restore.
    EXPECT_EQ(m.r().hl(), interruptFrame ? back : 0xA1A2) << int(kind);
    EXPECT_EQ(m.r().bc(), 0xB1B2) << int(kind);
    EXPECT_EQ(m.r().de(), 0xD1D2) << int(kind);
    EXPECT_EQ(m.r().a(), 0x5A) << int(kind);
  }
}

INSTANTIATE_TEST_SUITE_P(BothSets, FrameRoutinesRun, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

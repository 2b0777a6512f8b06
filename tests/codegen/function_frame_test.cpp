// Function prologs and epilogs for every frame shape on both processors: the
// lines they emit (compared as bytes with the same lines assembled), the frame
// routines chosen by the frame flags, and functions with a frame run on the
// emulator: SP, IX, the return value and the register variables come back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "codegen/asm_names_compiler.h"
#include "codegen/code_output.h"
#include "codegen/function_frame.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "isa/cpu_kind.h"
#include "asm/source_mode.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "tests/codegen/asm_fixture.h"
#include "tests/codegen/round_trip.h"
#include "tests/sim/machine.h"

namespace {

using Lines = std::vector<std::string>;

// The expected lines in the tables below spell this address out as 0x8000, so a change here has to
// be carried into them.
constexpr u16 kRegisterArea = 0x8000;

// One function: its flags, frame and register variables (sizes, placed from
// 0x8000 upward).
struct FrameCase {
  const char* name;
  CpuKind cpu;
  u8 flags0 = 0;  // 0x01 far return, 0x02 stack checks, 0x10 step
  u8 flags1 = 0;  // interrupt kind, 0x08 useix, 0x10 size
  // Goes to gUseIxFrame and is separate from the 0x08 bit in flags1: a case for an IX frame sets
  // both.
  u8 useIx = 0;
  // Bytes of plain locals; the register variables are not counted here. With autos 4 and registers
  // {2}, a frame that also saves the register variables is 6 bytes.
  i16 autos = 0;
  std::vector<i16> registers;
  // Chooses how the epilog treats the main registers. With 4 bytes of locals on the Z180, a value
  // puts the two pops between a pair of exx; without one they stand alone.
  bool returnsValue = false;
};

// Sizes are added without padding, matching the way FrameSession places the variables: {1, 4}
// gives 5.
i16 RegisterBytes(const FrameCase& c) {
  i16 sum = 0;
  for (i16 s : c.registers) sum = static_cast<i16>(sum + s);
  return sum;
}

i16 TypeOfSize(i16 size) { return size == 1 ? kTypeChar : size == 4 ? kTypeLong : kTypeInt; }

// A session with the compiler's names and the function's register variables
// declared as locals, with a plain local between them.
class FrameSession : public AsmSession {
 public:
  // The name table and symbol tables are set up before the first DeclareSymbol. The frame globals
  // come last, because two of them depend on where the loop ended.
  explicit FrameSession(const FrameCase& c) : AsmSession(c.cpu) {
    SetAsmNameTable(nullptr);
    InstallCompilerHosts();
    AllocSymbolTables(400);
    CreateFixupTables();
    u16 at = kRegisterArea;
    int n = 0;
    for (i16 size : c.registers) {
      std::string name = "r" + std::to_string(++n);
      SymbolEntry* e = DeclareSymbol(name.c_str(), 0, TypeOfSize(size), 0, kSymRegister, nullptr, 0);
      // The address is set by hand after the declaration, so that variable k starts where the one
      // before it ends: sizes {1, 4} land at 0x8000 and 0x8001.
      e->address = MakeAddr24(0, at);
      at = static_cast<u16>(at + size);
      // Placed right after the first register variable, so a walk over the locals meets an entry
      // that is not kSymRegister and has to pass over it.
      if (n == 1) DeclareSymbol("plain", 0, kTypeInt, -2, kSymAuto, nullptr, 0);
    }
    gRegisterVarBytes = RegisterBytes(c);
    // One past the last register byte: {2, 2} gives 0x8004. The cast keeps the 16 bits, though as
    // an i16 the number is negative.
    gRegisterVarAreaTop = static_cast<i16>(at);
    gCurFuncFlags[0] = c.flags0;
    gCurFuncFlags[1] = c.flags1;
    gUseIxFrame = c.useIx;
  }
  // These are globals that outlive the object. Clearing them keeps one case's interrupt kind or
  // return form out of the next session, including the plain AsmSession in Assembled.
  ~FrameSession() {
    gCurFuncFlags[0] = gCurFuncFlags[1] = 0;
    gDataWaitsUsed = false;
  }
};

// Turns expected lines into bytes in a session of its own, for the same processor as the emitted
// frame. It needs at least one line, since the failure message takes lines.front().
std::vector<u8> Assembled(CpuKind cpu, const Lines& lines) {
  AsmSession session(cpu);
  session.Assemble(lines);
  EXPECT_TRUE(session.Messages().empty()) << lines.front();
  return session.Bytes();
}

struct Emitted {
  std::vector<u8> prolog, epilog;
  u8 frameFlags = 0;
};

// Emits both halves back to back in one session, the epilog after the prolog as in a real function
// but with no body between them, then splits the bytes at the address noted in the middle.
Emitted Emit(const FrameCase& c) {
  FrameSession session(c);
  Emitted out;
  EmitFunctionProlog(c.autos, RegisterBytes(c));
  out.frameFlags = gFrameFlags;
  out.prolog = session.Bytes();
  // Taken before the epilog is emitted. Its distance from the origin is the length of the prolog,
  // for example 7 bytes for the Z180 frame of 10 locals.
  ADDR24 epilog = gCurrentCodeCache->current;
  EmitFunctionEpilog(c.returnsValue);
  std::vector<u8> all = session.Bytes();
  out.epilog.assign(all.begin() + Addr24Distance(epilog, session.origin), all.end());
  EXPECT_EQ(gDiagnostics.head, nullptr) << c.name;
  EXPECT_TRUE(session.Messages().empty()) << c.name;
  return out;
}

// An empty prolog means that no bytes are expected. The epilog holds at least a return in each
// row.
struct LinesCase {
  FrameCase frame;
  u8 frameFlags;
  Lines prolog, epilog;
};

const CpuKind Q = CpuKind::Quendle;
const CpuKind Z = CpuKind::Z180;
// Bits of FrameCase::flags1, not of the expected frame flags, where size is 0x10 but an IX frame
// is 0x01.
constexpr u8 kSize = 0x10, kUseix = 0x08;

const std::vector<LinesCase>& FrameShapes() {
  // Moving SP by an arbitrary amount needs HL for the sum. The exx pair does it in the alternate
  // set, so the main BC, DE and HL come through unchanged.
  static const Lines hlMinus10 = {"exx", "ld hl, -10", "add hl, sp", "ld sp, hl", "exx"};
  // Expected frame flags add up: 0x01 IX frame, 0x08 register variables saved by the routine, 0x10
  // size, 0x40 step, so 0x59 is all four; stack checks give 0x16. With 0x08 the routine's HL
  // covers locals and register bytes (-6 for 4 and 2); without it HL covers the locals and the
  // variables are pushed separately. A one-byte variable is pushed as a word but restored through
  // A, because storing HL would overwrite its neighbour. The copying prolog needs ex de, hl since
  // ldir reads from HL.
  static const std::vector<LinesCase> cases = {
      {{"nothing", Q}, 0, {}, {"ret"}},
      {{"nothing", Z, 0, 0, 0, 0, {}, true}, 0, {}, {"ret"}},
      {{"speed 10 locals", Z, 0, 0, 0, 10, {}, true}, 0, hlMinus10,
       {"exx", "ld hl, 10", "add hl, sp", "ld sp, hl", "exx", "ret"}},
      {{"speed 4 locals, no value", Z, 0, 0, 0, 4}, 0, {"push af", "push af"}, {"pop af", "pop af", "ret"}},
      {{"speed 4 locals", Z, 0, 0, 0, 4, {}, true}, 0, {"push af", "push af"},
       {"exx", "pop af", "pop af", "exx", "ret"}},
      {{"size 10 locals", Z, 0, kSize, 0, 10}, 0x10, {"exx", "ld hl, -10", "call sspixffn_"},
       {"exx", "ld hl, 10", "jp rspixffn_"}},
      {{"size 10 locals", Q, 0, kSize, 0, 10}, 0x10, {"exx", "ld hl, -10", "call sspixffn_"},
       {"exx", "ld hl, 10", "call rspixffn_", "ret"}},
      {{"locals", Q, 0, 0, 0, 4, {}, true}, 0, {"add sp, -4"}, {"exx", "add sp, 4", "exx", "ret"}},
      {{"large frame", Q, 0, 0, 0, 400}, 0, {"exx", "ld hl, -400", "add hl, sp", "ld sp, hl", "exx"},
       {"ld hl, 400", "add hl, sp", "ld sp, hl", "ret"}},
      {{"ix frame", Q, 0, kUseix, 1, 4, {}, true}, 0, {"push ix", "ld ix, 0", "add ix, sp", "add sp, -4"},
       {"ld sp, ix", "pop ix", "ret"}},
      {{"ix frame", Z, 0, kUseix, 1, 4, {}, true}, 0, {"push ix", "ld ix, 0", "add ix, sp", "push af", "push af"},
       {"ld sp, ix", "pop ix", "ret"}},
      {{"ix frame, parameters only", Z, 0, kUseix, 1, 0}, 0, {"push ix", "ld ix, 0", "add ix, sp"},
       {"ld sp, ix", "pop ix", "ret"}},
      {{"size, useix, locals", Q, 0, kSize | kUseix, 1, 4}, 0x11, {"exx", "ld hl, -4", "call sspixff_"},
       {"exx", "ld hl, 4", "call rspixff_", "ret"}},
      {{"size, useix, register variable", Q, 0, kSize | kUseix, 1, 4, {2}}, 0x19,
       {"exx", "ld hl, -6", "ld de, 0x8000", "ld bc, 2", "call sspixrffw_"},
       {"exx", "ld hl, 6", "ld de, 0x8000", "ld bc, 2", "call rspixrff_", "ret"}},
      {{"size, useix, register variable", Z, 0, kSize | kUseix, 1, 4, {2}}, 0x19,
       {"exx", "ld hl, -6", "ld de, 0x8000", "ld bc, 2", "call sspixrffw_"},
       {"exx", "ld hl, 6", "ld de, 0x8000", "ld bc, 2", "jp rspixrff_"}},
      {{"step, size, useix, register variable", Q, 0x30, kSize | kUseix, 1, 4, {2}}, 0x59,
       {"exx", "ld hl, -6", "ld de, 0x8000", "ld bc, 2", "call sspixrff_"},
       {"exx", "ld hl, 6", "ld de, 0x8000", "ld bc, 2", "call rspixrff_", "ret"}},
      {{"step", Q, 0x30, 0, 0, 2}, 0x40, {"exx", "ld hl, -2", "call sspixffn_"},
       {"exx", "ld hl, 2", "call rspixffn_", "ret"}},
      {{"stack checks", Z, 0x22, 0, 0, 2}, 0x16, {"exx", "ld hl, -2", "call sspixfn_"},
       {"exx", "ld hl, 2", "call rspixfn_"}},
      {{"stack checks, useix", Q, 0x22, kUseix, 1, 2}, 0x17, {"exx", "ld hl, -2", "call sspixf_"},
       {"exx", "ld hl, 2", "call rspixf_", "ret"}},
      {{"far return", Q, 0x01, kSize, 0, 2}, 0x10, {"exx", "ld hl, -2", "call sspixffn_"},
       {"exx", "ld hl, 2", "call rspixffn_", "lret"}},
      {{"register variables pushed", Q, 0, 0, 0, 2, {2, 2, 2}, true}, 0,
       {"add sp, -2", "ld hl, (0x8000)", "push hl", "ld hl, (0x8002)", "push hl", "ld hl, (0x8004)", "push hl"},
       {"exx", "pop hl", "ld (0x8004), hl", "pop hl", "ld (0x8002), hl", "pop hl", "ld (0x8000), hl", "add sp, 2",
        "exx", "ret"}},
      {{"register variables of two sizes", Z, 0, 0, 0, 0, {1, 4}}, 0,
       {"ld hl, (0x8000)", "push hl", "ld hl, (0x8001)", "push hl", "ld hl, (0x8003)", "push hl"},
       {"pop hl", "ld (0x8003), hl", "pop hl", "ld (0x8001), hl", "pop hl", "ld a, l", "ld (0x8000), a", "ret"}},
      {{"register variables copied", Q, 0, 0, 0, 2, {2, 2, 2, 2}, true}, 0,
       {"add sp, -10", "ld hl, 0", "add hl, sp", "ld de, 0x8000", "ld bc, 8", "ex de, hl", "ldir"},
       {"exx", "ld hl, 0", "add hl, sp", "ld de, 0x8000", "ld bc, 8", "ldir", "add sp, 10", "exx", "ret"}},
      {{"size, register variables without ix", Q, 0, kSize, 0, 2, {2}, true}, 0x10,
       {"exx", "ld hl, -2", "call sspixffn_", "ld hl, (0x8000)", "push hl"},
       {"exx", "pop hl", "ld (0x8000), hl", "ld hl, 2", "call rspixffn_", "ret"}},
      {{"interrupt retn", Z, 0, 3}, 0, {"push af", "push hl", "call entint_", "ld hl, intr3", "push hl"}, {"ret"}},
      {{"interrupt reti", Q, 0, 1}, 0, {"push af", "push hl", "call entint_", "ld hl, intr1", "push hl"}, {"ret"}},
      {{"interrupt plain", Q, 0, 2}, 0, {"push af", "push hl", "call entint_", "ld hl, intr2", "push hl"}, {"ret"}},
  };
  return cases;
}

// Both sides are compared as hex text, so a failure shows the two byte strings.
TEST(FunctionFrame, LinesOfEveryShape) {
  for (const LinesCase& c : FrameShapes()) {
    std::string shown = std::string(c.frame.name) + " / " + CpuKindName(c.frame.cpu);
    Emitted e = Emit(c.frame);
    EXPECT_EQ(e.frameFlags, c.frameFlags) << shown;
    // An empty list bypasses Assembled, which needs a first line.
    EXPECT_EQ(ShowBytes(e.prolog), ShowBytes(c.prolog.empty() ? std::vector<u8>{} : Assembled(c.frame.cpu, c.prolog)))
        << shown;
    EXPECT_EQ(ShowBytes(e.epilog), ShowBytes(Assembled(c.frame.cpu, c.epilog))) << shown;
  }
}

// Every frame the Z180 gets is made of Z180 instructions only.
TEST(FunctionFrame, Z180FramesAssembleWithTheZ180Table) {
  int shapes = 0;
  for (const LinesCase& c : FrameShapes()) {
    FrameCase z180 = c.frame;
    // The rows written for the Quendle are emitted again for the Z180. Their expected lines do not
    // apply then, so the bytes are checked by the round trip alone.
    z180.cpu = Z;
    Emitted e = Emit(z180);
    std::vector<u8> all = e.prolog;
    all.insert(all.end(), e.epilog.begin(), e.epilog.end());
    EXPECT_EQ(RoundTripFailures(Z, MakeAddr24(0, 0x1000), all), std::vector<std::string>{}) << c.frame.name;
    ++shapes;
  }
  // Guards against a table that has shrunk or gone empty, for which the loop would pass without
  // checking much.
  EXPECT_GT(shapes, 20);
  // The check itself: the Quendle's "ld a, xpc" is no Z180 instruction.
  EXPECT_FALSE(RoundTripFailures(Z, MakeAddr24(0, 0x1000), {0xED, 0x77}).empty());
}

// LinesOfEveryShape relies on the project's own assembler for its expectations and would not
// notice a change that altered both sides alike. These literal bytes do not depend on it.
TEST(FunctionFrame, KnownBytesOfTheFrameRoutineCall) {
  Emitted e = Emit({"size, useix, register variable", Z, 0, kSize | kUseix, 1, 4, {2}});
  // 21 FA FF loads HL with -6, low byte first: 4 bytes of locals and 2 of register variables. DE
  // gets 0x8000, BC gets 2, and the address of the call is still 00 00.
  EXPECT_EQ(ShowBytes(e.prolog), "D9 21 FA FF 11 00 80 01 02 00 CD 00 00");
  // C3 is a jump, so no return follows it: the routine itself goes back to the function's caller.
  EXPECT_EQ(ShowBytes(e.epilog), "D9 21 06 00 11 00 80 01 02 00 C3 00 00");
  Emitted speed = Emit({"speed 10 locals", Z, 0, 0, 0, 10, {}, true});
  EXPECT_EQ(ShowBytes(speed.prolog), "D9 21 F6 FF 39 F9 D9");
  EXPECT_EQ(ShowBytes(speed.epilog), "D9 21 0A 00 39 F9 D9 C9");
}

TEST(FunctionFrame, TheIxFrameMarkIsDroppedWithoutAnIxFrame) {
  // The useix bit is set while gUseIxFrame is 0, the combination in which the prolog has to clear
  // the bit.
  FrameSession session({"useix without frame", Q, 0, kUseix, 0, 2});
  EmitFunctionProlog(2, 0);
  // Read while the session is alive, since its destructor zeroes the flags and would make this
  // check pass by itself.
  EXPECT_EQ(gCurFuncFlags[1] & kUseix, 0);
}

TEST(FunctionFrame, EveryFrameFlagValueOutsideTheTableHasNoRoutine) {
  // The counter is an int because a u8 would wrap at 255 and the loop would not end. Value 0 is
  // left out: it marks a frame built from inline instructions.
  for (int flags = 1; flags < 256; ++flags) {
    // Entry and exit routines must exist for the same values, or a function could enter through a
    // routine and have none to leave by.
    bool listed = FrameEntryRoutine(static_cast<u8>(flags)) != nullptr;
    EXPECT_EQ(listed, FrameExitRoutine(static_cast<u8>(flags)) != nullptr) << flags;
  }
  EXPECT_STREQ(FrameEntryRoutine(0x19), "sspixrffw_");
  EXPECT_STREQ(FrameExitRoutine(0x19), "rspixrff_");
  EXPECT_EQ(FrameEntryRoutine(0x12), nullptr);
}

TEST(FunctionFrame, DataWaitsCopyThroughTheRoutineAndWatchCompilesSaveNothing) {
  FrameCase c{"copied", Q, 0, 0, 0, 0, {2, 2, 2, 2}};
  {
    FrameSession session(c);
    // With data waits in use the block copy becomes a call: the bytes match the epilog row for
    // copied variables up to BC = 8, then CD replaces ldir. The session's destructor clears the
    // flag.
    gDataWaitsUsed = true;
    CopyRegisterVariableArea(true);
    EXPECT_EQ(ShowBytes(session.Bytes()), "21 00 00 39 11 00 80 01 08 00 CD 00 00");
  }
  {
    FrameSession session(c);
    gCompileKind = CompileKind::kWatch;
    MoveRegisterVariables(false);
    EXPECT_TRUE(session.Bytes().empty());
    // The compile kind is not among the globals that ~FrameSession sets back, so it is restored by
    // hand for later tests.
    gCompileKind = CompileKind::kFullBuild;
  }
}

TEST(FunctionFrame, QuendleCodeInExtendedMemoryReturnsWithLret) {
  FrameSession session({"xmem", Q});
  ParseOriginDirective(2, gXmemCodeCache, "x10 0x10 0xE000 0x1000 apply");
  // The far-return flag is not set in this case; what calls for lret is that the code goes to the
  // xmem cache. The switch therefore comes before the prolog and epilog.
  gCurrentCodeCache = gXmemCodeCache;
  EmitFunctionProlog(0, 0);
  EmitFunctionEpilog(false);
  // Without locals the prolog is empty, so the return is the first thing at 10:E000.
  EXPECT_EQ(ShowBytes(session.ImageBytes(MakeAddr24(0x10, 0xE000), 2)), "ED 45");
}

// Functions with a frame, run: the caller sets IX and SP, the body writes its
// locals, clobbers the register variables and sets the return value.
struct RunCase {
  FrameCase frame;
  // A body has to leave SP where it found it, since without an IX frame the epilog reaches the
  // saved values relative to SP.
  Lines body;
  u16 hl, bc, de;  // return registers expected (0: not checked)
};

TEST(FunctionFrame, FramesRunAndRestoreSpIxAndRegisterVariables) {
  static const Lines clobber2 = {"ld hl, 0x5555", "ld (0x8000), hl"};
  static const Lines clobber8 = {"ld hl, 0x5555", "ld (0x8000), hl", "ld (0x8002), hl", "ld (0x8004), hl",
                          "ld (0x8006), hl"};
  // Takes its first list by value, so the shared static clobber lists stay as they are.
  auto with = [](Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // No row asks for size, step or stack checks: those frames call routines, and such calls have
  // the address 0 in this code. The rows with ix write a local through IX and load the result from
  // it, so a wrong IX shows up as a wrong HL.
  static const std::vector<RunCase> cases = {
      {{"nothing", Q}, {"ld hl, 7"}, 7, 0, 0},
      {{"locals", Q, 0, 0, 0, 6, {}, true}, {"ld hl, 9", "push hl", "pop hl"}, 9, 0, 0},
      {{"locals", Z, 0, 0, 0, 4, {}, true}, {"ld hl, 9"}, 9, 0, 0},
      {{"locals", Z, 0, 0, 0, 10, {}, true}, {"ld hl, 9"}, 9, 0, 0},
      {{"large frame", Q, 0, 0, 0, 400, {}, true}, {"ld hl, 9"}, 9, 0, 0},
      {{"ix frame", Q, 0, kUseix, 1, 4, {}, true}, {"ld (ix-2), 7", "ld (ix-1), 0", "ld l, (ix-2)", "ld h, (ix-1)"},
       7, 0, 0},
      {{"ix frame", Z, 0, kUseix, 1, 4, {}, true}, {"ld (ix-2), 7", "ld (ix-1), 0", "ld l, (ix-2)", "ld h, (ix-1)"},
       7, 0, 0},
      // A register variable and a local, with and without useix: 7 comes back.
      {{"register variable", Q, 0, 0, 0, 2, {2}, true}, with(clobber2, {"ld hl, 7"}), 7, 0, 0},
      {{"register variable, ix", Q, 0, kUseix, 1, 2, {2}, true}, with(clobber2, {"ld hl, 7"}), 7, 0, 0},
      {{"register variable, ix", Z, 0, kUseix, 1, 2, {2}, true}, with(clobber2, {"ld hl, 7"}), 7, 0, 0},
      {{"register variables only", Z, 0, 0, 0, 0, {2, 2}, true},
       with(clobber2, {"ld hl, 0x6666", "ld (0x8002), hl", "ld hl, 7"}), 7, 0, 0},
      {{"register variables copied", Q, 0, 0, 0, 2, {2, 2, 2, 2}, true}, with(clobber8, {"ld hl, 7"}), 7, 0, 0},
      {{"register variables copied, ix", Z, 0, kUseix, 1, 2, {2, 2, 2, 2}, true}, with(clobber8, {"ld hl, 7"}), 7,
       0, 0},
      // A long comes back in BC:DE through the exchanges.
      {{"long value", Z, 0, 0, 0, 10, {2}, true}, with(clobber2, {"ld bc, 0x1234", "ld de, 0x5678"}), 0, 0x1234,
       0x5678},
      {{"long value, ix", Q, 0, kUseix, 1, 4, {2, 2, 2, 2}, true},
       with(clobber8, {"ld bc, 0x1234", "ld de, 0x5678"}), 0, 0x1234, 0x5678},
  };
  for (const RunCase& c : cases) {
    std::string shown = std::string(c.frame.name) + " / " + CpuKindName(c.frame.cpu);
    // The bytes are copied out of the session, which ends before the machine runs them.
    std::vector<u8> code;
    {
      FrameSession session(c.frame);
      EmitFunctionProlog(c.frame.autos, RegisterBytes(c.frame));
      session.Assemble(c.body);
      EmitFunctionEpilog(c.frame.returnsValue);
      code = session.Bytes();
      EXPECT_EQ(gDiagnostics.head, nullptr) << shown;
      EXPECT_TRUE(session.Messages().empty()) << shown;
    }
    Machine m(c.frame.cpu);
    m.Load(0x1000, code);
    // Each byte gets the low half of its own address, so 0x8003 holds 3. A variable restored to
    // the wrong place or in the wrong order then differs. Eight bytes cover the largest case, {2,
    // 2, 2, 2}.
    for (u16 a = kRegisterArea; a < kRegisterArea + 8; ++a) m.cpu.WriteLogical(a, static_cast<u8>(a));
    m.r().ix = 0x4321;
    // CD 00 10 calls the function at 0x1000. ASSERT is used because the registers say nothing
    // about the frame if the run stopped in another way.
    ASSERT_EQ(m.Run({0xCD, 0x00, 0x10}), SimStop::Rst28) << shown;
    // Equality means that the locals, the saved variables and the return address have all been
    // taken off the stack.
    EXPECT_EQ(m.r().sp, kStackTop) << shown;
    EXPECT_EQ(m.r().ix, 0x4321) << shown;
    if (c.hl != 0) {
      EXPECT_EQ(m.r().hl(), c.hl) << shown;
    }
    if (c.bc != 0) {
      EXPECT_EQ(m.r().bc(), c.bc) << shown;
    }
    if (c.de != 0) {
      EXPECT_EQ(m.r().de(), c.de) << shown;
    }
    // Checks as many bytes as the case has register variables; a case without them skips the loop.
    for (u16 a = kRegisterArea; a < kRegisterArea + RegisterBytes(c.frame); ++a)
      EXPECT_EQ(m.mem(a), static_cast<u8>(a)) << shown << " register byte " << std::hex << a;
  }
}

}  // namespace

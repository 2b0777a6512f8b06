// Switch dispatch through the library's _switch, structure copies, the bit
// intrinsics and calls through a function pointer, run on the emulator on
// both processors; the exact forms of the truth test, the unary int
// sequences and the switch table.
#include <gtest/gtest.h>

#include <string>

#include "codegen/access_templates.h"
#include "codegen/code_output.h"
#include "codegen/control_emit.h"
#include "codegen/emit_helpers.h"
#include "codegen/unary_ops.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "tests/codegen/operator_fixture.h"
#include "tests/codegen/round_trip.h"

namespace {

// Most of these tests emit code into a fresh OperatorSession, poke the inputs into a SimCpu, run
// to rst 0x28 and read the results back from memory. The others compare the emitted bytes or
// assembly text with a fixed form. Operands are built first, because building one can itself emit
// a load, and the emitter under test finds the primary value in place. Flags and counters such as
// gCurFuncFlags, gStackDepth and gConditionDone are globals that steer the emitters or are checked
// afterwards. Where a stack pointer is checked after a run, it must be back at kTop.
constexpr u16 kTop = 0xD000;
constexpr u16 kResultAt = 0xA000;
const CpuKind kCpus[] = {CpuKind::Quendle, CpuKind::Z180};

// Extends the operator tests' routines with those the switch, the shared structure copy, the truth
// tests and float negation call. A session built from this list can resolve their addresses, which
// the byte comparisons below read through os.routines.Address.
std::vector<std::string> ControlRoutineNames() {
  std::vector<std::string> names = OperatorRoutineNames();
  for (const char* name : {"_switch", "long_0", "flt_0", "doldir_s", "F_neg"}) names.push_back(name);
  return names;
}

// A separator follows the last line too, so an expected text ends in "; " and a search such as
// "push hl; push hl; " can match across neighbouring lines.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "; ";
  return all;
}

// Does nothing for the Quendle. The code is handed over with its load address, kOperatorCodeAt,
// the base of addresses in it. The streamed text is evaluated only when the expectation fails, so
// front() is not reached on an empty list.
void ExpectZ180Table(CpuKind cpu, const std::vector<u8>& code, const std::string& what) {
  if (cpu != CpuKind::Z180) return;
  std::vector<std::string> failures = RoundTripFailures(cpu, MakeAddr24(0, kOperatorCodeAt), code);
  EXPECT_TRUE(failures.empty()) << what << ": " << failures.front();
}

// --- Switch -----------------------------------------------------------------

struct SwitchTable {
  // Goes into the failure text only.
  const char* name;
  // The position matters: the value at index i must lead to result i + 1. The values need not be
  // sorted.
  std::vector<i16> values;
};

// Each case body stores its index + 1 in the result and stops; the code after
// the table stores 0xDD (the default).
TEST(SwitchDispatch, CaseTablesRunThroughTheLibraryRoutine) {
  // The tables cover consecutive values, wide gaps in no order, both ends of the 16-bit range, and
  // a single row.
  const std::vector<SwitchTable> tables = {
      {"dense", {0, 1, 2, 3, 4}},
      {"sparse", {-1000, 5, 30000, 77}},
      {"negative", {-1, -2, -32768, 32767}},
      {"single", {9}},
  };
  constexpr u16 kValueAt = 0x8000;
  for (CpuKind cpu : kCpus) {
    SimCpu sim(cpu);
    for (const SwitchTable& table : tables) {
      std::string what = std::string(CpuKindName(cpu)) + " " + table.name;
      OperatorSession os(cpu, ControlRoutineNames());
      OperandSession& s = os.session;
      // The bodies are laid down before the dispatch because EmitSwitch needs their finished
      // addresses. Execution enters at the front, so a jump over them, completed once the label is
      // defined, leads to the dispatch.
      std::string start = MakeInternalLabel(".VKT");
      EmitAsmLine("jp %s", start.c_str());
      std::vector<SwitchCase> cases;
      for (size_t i = 0; i < table.values.size(); ++i) {
        // The address is taken before the body is emitted, so it is that of the body's first
        // instruction.
        cases.push_back({table.values[i], CurrentCodeAddress()});
        EmitAsmLine("ld hl, %d", static_cast<int>(i + 1));
        EmitAsmLine("ld (%d), hl", kResultAt);
        // Stops the run here; without it, a body would run on into the next one and overwrite the
        // result with a higher number.
        EmitAsmLine("rst 0x28");
      }
      DefineLabelHere(start);
      object value = s.Operand(s.Static("v", kTypeInt, kValueAt));
      // EmitSwitch gets no operand: the value to dispatch on has to be in the primary register
      // when its code starts.
      LoadPrimary(&value);
      EmitSwitch(cases);
      EmitAsmLine("ld hl, 0xDD");
      EmitAsmLine("ld (%d), hl", kResultAt);
      ASSERT_TRUE(s.Messages().empty()) << what;
      ASSERT_TRUE(os.MissingRoutines().empty()) << what;
      std::vector<i16> probes = table.values;
      // None of these five occurs in a table, and several sit right beside a real case: 6 next to
      // 5, -3 next to -2, and 0x7FFE and -32767 next to the two extremes.
      for (i16 miss : {i16{-3}, i16{6}, i16{0x7FFE}, i16{-32767}, i16{100}}) probes.push_back(miss);
      for (i16 probe : probes) {
        // A value without a row keeps 0xDD. In the sparse table, 77 is at index 3 and gives 4.
        u32 expected = 0xDD;
        for (size_t i = 0; i < table.values.size(); ++i) {
          if (table.values[i] == probe) {
            expected = static_cast<u32>(i + 1);
            break;
          }
        }
        PokeBytes(sim, kValueAt, static_cast<u16>(probe), 2);
        // Clears the previous probe's answer. Zero is neither a case number nor the default, so a
        // run that stores nothing is noticed.
        PokeBytes(sim, kResultAt, 0, 2);
        ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
        EXPECT_EQ(PeekBytes(sim, kResultAt, 2), expected) << what << " value " << probe;
        // The table follows the call, so the routine cannot simply return to its caller; the stack
        // pointer shows that the return address was removed on matches and on misses alike.
        EXPECT_EQ(sim.regs().sp, kTop) << what;
      }
    }
  }
}

TEST(SwitchDispatch, RowsCarryValueAddressAndPageInCaseOrder) {
  for (CpuKind cpu : kCpus) {
    OperatorSession os(cpu, ControlRoutineNames());
    OperandSession& s = os.session;
    // The last case has a negative value and a nonzero page, so sign, byte order and page each
    // show in its row.
    const SwitchCase cases[] = {{1, MakeAddr24(0, 0x4123)}, {2, MakeAddr24(0, 0x4130)}, {-1, MakeAddr24(0x12, 0xE010)}};
    EmitSwitch(cases);
    std::vector<u8> bytes = s.Bytes();
    // Nine bytes of set-up and call, then three rows of five bytes.
    ASSERT_EQ(bytes.size(), 9u + 15u) << CpuKindName(cpu);
    u16 table = static_cast<u16>(kOperatorCodeAt + 9);
    u16 routine = os.routines.Address("_switch");
    // Decoded: ld bc,3 gives the number of cases, ld de gives the table's address, and the call
    // follows. The table begins right behind the call, nine bytes from the start.
    std::vector<u8> head = {0x01, 0x03, 0x00, 0x11, static_cast<u8>(table), static_cast<u8>(table >> 8), 0xCD,
                            static_cast<u8>(routine), static_cast<u8>(routine >> 8)};
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + 9), head);
    // A row is the value low byte first, then the address low byte first, then the page. Case -1
    // at page 0x12, address 0xE010, becomes FF FF 10 E0 12.
    EXPECT_EQ(ShowBytes(std::vector<u8>(bytes.begin() + 9, bytes.end())),
              "01 00 23 41 00 02 00 30 41 00 FF FF 10 E0 12");
  }
}

TEST(SwitchDispatch, NoCasesEmitNothing) {
  OperatorSession os(CpuKind::Z180, ControlRoutineNames());
  // With no rows there is neither set-up nor call, so control runs straight on into whatever
  // follows, which is the default.
  EmitSwitch({});
  EXPECT_TRUE(os.session.Bytes().empty());
}

// --- Structure copy -----------------------------------------------------------

enum class Side { Static, Frame, ThroughPointer };

// Runs the copy for sizes around the one-byte count boundary and for the smallest structures, with
// both frame addressing modes. Besides the bytes it checks the two neighbours of the destination,
// the stack balance and the value the copy leaves, which is the destination's address.
TEST(StructCopy, EverySizeBetweenStaticFrameAndPointedStructures) {
  constexpr u16 kSourceAt = 0x8400;
  constexpr u16 kDestAt = 0x9000;
  constexpr u16 kPointerAt = 0xA010;
  constexpr i16 kFrameOffset = 4;
  struct Route {
    Side from, to;
    const char* name;
  };
  // At most one side of a route goes through a pointer. Such a side occupies the primary register
  // as soon as it is built, so two of them would need one to be saved first.
  const Route routes[] = {{Side::Static, Side::Static, "static to static"},
                          {Side::Static, Side::Frame, "static to frame"},
                          {Side::Frame, Side::Static, "frame to static"},
                          {Side::ThroughPointer, Side::Static, "pointer to static"},
                          {Side::Static, Side::ThroughPointer, "static to pointer"}};
  for (CpuKind cpu : kCpus) {
    SimCpu sim(cpu);
    for (u16 size : {1, 2, 3, 255, 256, 1000}) {
      for (bool ix : {false, true}) {
        for (const Route& route : routes) {
          std::string what = std::string(CpuKindName(cpu)) + " " + route.name + " size " + std::to_string(size) +
                             (ix ? " ix" : " sp");
          OperatorSession os(cpu, ControlRoutineNames());
          OperandSession& s = os.session;
          AllocTagTables();
          int tag = DeclareTag(kTagStruct, "blk");
          SetTagSize(tag, static_cast<i16>(size));
          MarkTagComplete(tag);
          // Bit 0x08 of this flag byte selects addressing the frame through ix instead of sp. The
          // flags are global, so they are set in both cases and not left from the previous pass.
          gCurFuncFlags[1] = ix ? 0x08 : 0;
          // Builds one side of the copy. For a pointed structure the pointer's value is loaded,
          // then the object is turned into the thing pointed to: the shift drops the pointer from
          // the low four bits of the derivation, and lvalue marks it as a place in memory. The
          // source's pointer is kept at kPointerAt and the destination's two bytes later.
          auto make = [&](Side side, const char* name, u16 at) {
            if (side == Side::Frame) return s.Operand(s.Local(name, static_cast<i16>(tag), kFrameOffset));
            if (side == Side::Static) return s.Operand(s.Static(name, static_cast<i16>(tag), at));
            object p = s.Operand(s.Static(name, static_cast<i16>(tag), kPointerAt + (at == kSourceAt ? 0 : 2),
                                          kDerivePointer));
            LoadPrimary(&p);
            p.indirection >>= 4;
            p.lvalue = true;
            return p;
          };
          object source = make(route.from, "s", kSourceAt);
          object dest = make(route.to, "d", kDestAt);
          EmitStructCopy(&source, &dest, size);
          // The copy is an expression with a value, so its result is stored as a pointer right
          // away, while it is still in the primary register.
          object result = s.Operand(s.Static("r", kTypeVoid, kResultAt, kDerivePointer));
          StoreValueInto(&result);
          EXPECT_TRUE(s.Messages().empty()) << what << " " << s.Messages().front();
          EXPECT_EQ(gStackDepth, 0) << what;
          // The tags were allocated for this pass; they are released before the early return
          // below, so a failure does not leave them behind.
          FreeTagTables();
          // The expectations above do not stop the test, so this keeps code that was emitted
          // wrongly from being run.
          if (HasFailure()) return;
          // A frame operand is an offset from the stack pointer at entry, which is kTop, so offset
          // 4 is at 0xD004.
          u16 from = route.from == Side::Frame ? static_cast<u16>(kTop + kFrameOffset) : kSourceAt;
          u16 to = route.to == Side::Frame ? static_cast<u16>(kTop + kFrameOffset) : kDestAt;
          PokeBytes(sim, kPointerAt, kSourceAt, 2);
          PokeBytes(sim, kPointerAt + 2, kDestAt, 2);
          // The pattern goes on past the source's end, and 0xEE covers the destination from one
          // byte before it to one byte after. If a copy of 3 bytes ran one too far, it would put 3
          // * 7 + 3 = 24 over the guard. Neighbouring pattern bytes differ, so a shifted copy is
          // seen too.
          for (int i = 0; i < size + 2; ++i) {
            sim.WriteLogical(static_cast<u16>(from + i), static_cast<u8>(i * 7 + 3));
            sim.WriteLogical(static_cast<u16>(to - 1 + i), 0xEE);
          }
          sim.WriteLogical(static_cast<u16>(to + size), 0xEE);
          ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
          for (int i = 0; i < size; ++i) {
            // Stops at the first wrong byte instead of reporting up to 1000 of them.
            ASSERT_EQ(sim.ReadLogical(static_cast<u16>(to + i)), static_cast<u8>(i * 7 + 3)) << what << " byte " << i;
          }
          EXPECT_EQ(sim.ReadLogical(static_cast<u16>(to - 1)), 0xEE) << what << " byte before";
          EXPECT_EQ(sim.ReadLogical(static_cast<u16>(to + size)), 0xEE) << what << " byte after";
          EXPECT_EQ(PeekBytes(sim, kResultAt, 2), to) << what << " value of the copy";
          EXPECT_EQ(sim.regs().sp, kTop) << what;
          ExpectZ180Table(cpu, s.Bytes(), what);
        }
      }
    }
  }
}

TEST(StructCopy, SharedSideCopiesThroughTheSharedRoutineAndIoSourceIsRefused) {
  for (CpuKind cpu : kCpus) {
    OperatorSession os(cpu, ControlRoutineNames());
    OperandSession& s = os.session;
    AllocTagTables();
    int tag = DeclareTag(kTagStruct, "blk");
    SetTagSize(tag, 6);
    MarkTagComplete(tag);
    object source = s.Operand(s.Static("s", static_cast<i16>(tag), 0x8000));
    object dest = s.Operand(s.Static("d", static_cast<i16>(tag), 0x9000));
    // Marks the destination as shared; the inline block copy must then give way to the routine.
    dest.storageKind = 1;
    EmitStructCopy(&source, &dest, 6);
    std::string lines = Joined(s.TakeLines());
    EXPECT_EQ(lines.find("ldir"), std::string::npos) << lines;
    EXPECT_TRUE(os.MissingRoutines().empty());
    u16 routine = os.routines.Address("doldir_s");
    // The call is looked for among the bytes because calls to library routines are emitted as CD
    // and an address, not as text.
    std::string call = ShowBytes({0xCD, static_cast<u8>(routine), static_cast<u8>(routine >> 8)});
    EXPECT_NE(ShowBytes(s.Bytes()).find(call), std::string::npos) << ShowBytes(s.Bytes());

    object io = s.Operand(s.Static("io", static_cast<i16>(tag), 0x0040));
    io.ioi = true;
    object plain = s.Operand(s.Static("p", static_cast<i16>(tag), 0x9100));
    EmitStructCopy(&io, &plain, 6);
    // The list holds the messages of the whole session, so this also shows that the shared copy
    // before it raised none.
    EXPECT_EQ(s.Messages(), std::vector<int>{2057});
    FreeTagTables();
  }
}

// --- Bit intrinsics -------------------------------------------------------------

// BIT(p, n), SET(p, n) and RES(p, n) with constant bit numbers 0 to 31 over a
// 4-byte pattern at p.
TEST(BitIntrinsics, ConstantBitNumbersTestSetAndResetTheRightBit) {
  constexpr u16 kPointerAt = 0x8000;
  constexpr u16 kDataAt = 0x8100;
  // In memory the bytes are 1E 96 C3 5A, low byte first. Each has four set and four clear bits, so
  // BIT has to give both answers in each byte. Bit 10, for example, is bit 2 of 96, which is set.
  constexpr u32 kPattern = 0x5AC3961Eu;
  for (CpuKind cpu : kCpus) {
    SimCpu sim(cpu);
    for (int operation : {kBitTest, kBitReset, kBitSet}) {
      for (int bit = 0; bit < 32; ++bit) {
        std::string what = std::string(CpuKindName(cpu)) + " operation " + std::to_string(operation) + " bit " +
                           std::to_string(bit);
        OperatorSession os(cpu, ControlRoutineNames());
        OperandSession& s = os.session;
        object number = MakeObject::FromInt(bit);
        // The bit number is prepared before the pointer operand is built, the order
        // EmitBitOperation is used with throughout these tests.
        PrepareBitNumber(&number);
        object p = s.Operand(s.Static("p", kTypeChar, kPointerAt, kDerivePointer));
        object result;
        EmitBitOperation(&result, operation, kBitSpaceMemory, &number, &p);
        EXPECT_EQ(result.type, kTypeInt) << what;
        // SET and RES leave no value worth storing; their effect is checked in memory alone.
        if (operation == kBitTest) {
          object dest = s.Operand(s.Static("d", kTypeInt, kResultAt));
          StoreValueInto(&dest);
        }
        ASSERT_TRUE(s.Messages().empty()) << what << " " << Joined(s.TakeLines());
        EXPECT_EQ(gStackDepth, 0) << what;
        PokeBytes(sim, kPointerAt, kDataAt, 2);
        PokeBytes(sim, kDataAt, kPattern, 4);
        // Neither 0 nor 1, so a BIT that fails to store its result is told apart from either
        // answer.
        PokeBytes(sim, kResultAt, 0xA5A5, 2);
        ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
        u32 mask = 1u << bit;
        // BIT must leave the pattern as it was. The comparison covers all four bytes, so a change
        // to the right bit of the wrong byte is caught.
        u32 expected = operation == kBitTest ? kPattern : (operation == kBitSet ? kPattern | mask : kPattern & ~mask);
        EXPECT_EQ(PeekBytes(sim, kDataAt, 4), expected) << what;
        if (operation == kBitTest) {
          EXPECT_EQ(PeekBytes(sim, kResultAt, 2), (kPattern & mask) != 0 ? 1u : 0u) << what;
        }
        ExpectZ180Table(cpu, s.Bytes(), what);
      }
    }
  }
}

TEST(BitIntrinsics, BitTestOfAddressZeroIsStillTheBit) {
  for (CpuKind cpu : kCpus) {
    SimCpu sim(cpu);
    OperatorSession os(cpu, ControlRoutineNames());
    OperandSession& s = os.session;
    object number = MakeObject::FromInt(1);
    PrepareBitNumber(&number);
    // A constant pointer whose value stays 0. A zero pointer must not be taken for a false result:
    // the answer has to come from the byte stored there, 0x02, whose bit 1 is set.
    object p = MakeObject::FromParts(kTypeChar, kDerivePointer, kLocConstant, false);
    object result;
    EmitBitOperation(&result, kBitTest, kBitSpaceMemory, &number, &p);
    object dest = s.Operand(s.Static("d", kTypeInt, kResultAt));
    StoreValueInto(&dest);
    sim.WriteLogical(0, 0x02);
    ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28);
    EXPECT_EQ(PeekBytes(sim, kResultAt, 2), 1u) << CpuKindName(cpu) << " " << ShowBytes(s.Bytes());
  }
}

TEST(BitIntrinsics, ConstantFormsAndRangeAndVariableBitNumbers) {
  for (CpuKind cpu : kCpus) {
    OperatorSession os(cpu, ControlRoutineNames());
    OperandSession& s = os.session;
    // BIT(p, 10): the address p + 1, then bit 2 of (hl).
    object p = MakeObject::FromParts(kTypeChar, kDerivePointer, kLocPrimary, false);
    object ten = MakeObject::FromInt(10);
    object result;
    EmitBitOperation(&result, kBitTest, kBitSpaceMemory, &ten, &p);
    std::string lines = Joined(s.TakeLines());
    // Bit 10 splits into 10 / 8 = 1 byte and 10 % 8 = bit 2.
    EXPECT_NE(lines.find("inc hl; bit 2, (hl); "), std::string::npos) << lines;
    EXPECT_EQ(lines.find("bool"), std::string::npos) << lines;

    // Out of range: 32, a negative number, a float truncated to 32.
    for (object bad : {MakeObject::FromInt(32), MakeObject::FromInt(-1), MakeObject::InitConstant(kTypeFloat, 0x42000000)}) {
      object q = MakeObject::FromParts(kTypeChar, kDerivePointer, kLocPrimary, false);
      EmitBitOperation(&result, kBitSet, kBitSpaceMemory, &bad, &q);
    }
    // One message for each refused number, and none from the valid BIT before them.
    EXPECT_EQ(s.Messages(), (std::vector<int>{487, 487, 487}));

    // A float bit number is truncated: 3.75 is bit 3.
    object q = MakeObject::FromParts(kTypeChar, kDerivePointer, kLocPrimary, false);
    object fbit = MakeObject::InitConstant(kTypeFloat, 0x40700000);
    EmitBitOperation(&result, kBitSet, kBitSpaceMemory, &fbit, &q);
    EXPECT_NE(Joined(s.TakeLines()).find("set 3, (hl)"), std::string::npos);

  }
}

TEST(BitIntrinsics, VariableBitNumberCallsTheRoutine) {
  for (CpuKind cpu : kCpus) {
    OperatorSession os(cpu, ControlRoutineNames());
    OperandSession& s = os.session;
    object result;
    // SET(p, n) with a variable n: n pushed, p pushed, the routine, 4 bytes released.
    object n = s.Operand(s.Static("n", kTypeInt, 0x8010));
    // A variable number is no constant to fold into the instruction, so it becomes the first
    // argument pushed, ahead of the pointer.
    PrepareBitNumber(&n);
    object pv = s.Operand(s.Static("pv", kTypeChar, 0x8012, kDerivePointer));
    EmitBitOperation(&result, kBitSet, kBitSpaceMemory, &n, &pv);
    std::string lines = Joined(s.TakeLines());
    EXPECT_EQ(gStackDepth, 0) << lines;
    EXPECT_NE(lines.find("push hl; push hl; "), std::string::npos) << lines;
    EXPECT_TRUE(s.Messages().empty());
    // The two pushed words are released in each processor's own way: one stack adjustment on the
    // Quendle, two pops into af on the Z180, which leave hl alone.
    EXPECT_NE(lines.find(cpu == CpuKind::Quendle ? "add sp, 4" : "pop af; pop af"), std::string::npos) << lines;
    // The routine is reached by name: the call leaves an entry for SET among the global
    // references.
    EXPECT_NE(gGlobalFixups->Find(KxString("SET")), nullptr);
  }
}

// --- Indirect calls ---------------------------------------------------------------

TEST(IndirectCall, CallsThroughThePushedPointerAndReturnsAfterIt) {
  constexpr u16 kPointerAt = 0x8000;
  constexpr u16 kCallee = 0x6000;
  for (CpuKind cpu : kCpus) {
    SimCpu sim(cpu);
    for (bool hlBusy : {false, true}) {
      std::string what = std::string(CpuKindName(cpu)) + (hlBusy ? " hl busy" : " hl free");
      OperatorSession os(cpu, ControlRoutineNames());
      OperandSession& s = os.session;
      // The low four bits hold the outermost derivation, so this is a pointer to a function that
      // returns int.
      object fp = s.Operand(s.Static("fp", kTypeInt, kPointerAt, kDeriveFunction << 4 | kDerivePointer));
      LoadPrimary(&fp);
      // EmitIndirectCall takes its target from the stack and has to release it, which the zero
      // stack depth below confirms.
      PushObjectValue(&fp);
      // Has to come after the push, since the pointer itself passed through the primary register.
      // The callee then computes 0x1110 + 0x0102 = 0x1212, which fails if the call sequence
      // disturbs HL.
      if (hlBusy) LoadHLConstant(0x1110);
      EmitIndirectCall(hlBusy);
      object dest = s.Operand(s.Static("d", kTypeInt, kResultAt));
      StoreValueInto(&dest);
      ASSERT_TRUE(s.Messages().empty()) << what;
      EXPECT_EQ(gStackDepth, 0) << what;
      // The callee: HL + 0x0102 when HL was handed over, else 0x4321.
      std::vector<u8> callee = hlBusy ? std::vector<u8>{0x11, 0x02, 0x01, 0x19, 0xC9}
                                      : std::vector<u8>{0x21, 0x21, 0x43, 0xC9};
      for (size_t i = 0; i < callee.size(); ++i) sim.WriteLogical(static_cast<u16>(kCallee + i), callee[i]);
      PokeBytes(sim, kPointerAt, kCallee, 2);
      ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
      EXPECT_EQ(PeekBytes(sim, kResultAt, 2), hlBusy ? 0x1212u : 0x4321u) << what;
      EXPECT_EQ(sim.regs().sp, kTop) << what;
      ExpectZ180Table(cpu, s.Bytes(), what);
    }
  }
}

// --- Exact forms ----------------------------------------------------------------------

TEST(TruthTestForms, LongFloatAndConditionStates) {
  {
    OperatorSession os(CpuKind::Z180, ControlRoutineNames());
    object l = MakeObject::FromParts(kTypeLong, 0, kLocPrimary, false);
    EmitTestNonZero(&l);
    u16 routine = os.routines.Address("long_0");
    // After the call, 21 00 00 loads HL with 0 without touching the flags, 28 01 skips one byte on
    // zero, and 23 increments HL. Zero therefore gives 0 and any other value gives 1.
    EXPECT_EQ(ShowBytes(os.session.Bytes()),
              ShowBytes({0xCD, static_cast<u8>(routine), static_cast<u8>(routine >> 8), 0x21, 0x00, 0x00, 0x28, 0x01,
                         0x23}));
  }
  {
    OperatorSession os(CpuKind::Quendle, ControlRoutineNames());
    object l = MakeObject::FromParts(kTypeLong, 0, kLocPrimary, false);
    EmitTestNonZero(&l);
    // Inline, without a routine: 60 69 copies BC, the high word, to HL, the next byte merges in
    // DE, and CC reduces HL to 0 or 1.
    EXPECT_EQ(ShowBytes(os.session.Bytes()), "60 69 EC CC");
  }
  {
    OperatorSession os(CpuKind::Quendle, ControlRoutineNames());
    object f = MakeObject::FromParts(kTypeFloat, 0, kLocPrimary, false);
    EmitTestNonZero(&f);
    // CB B8 first clears bit 7 of B, the float's sign, so that minus zero counts as zero too; the
    // rest is the long form.
    EXPECT_EQ(ShowBytes(os.session.Bytes()), "CB B8 60 69 EC CC");
  }
  for (CpuKind cpu : kCpus) {
    // Right after a comparison: nothing, but the operand becomes an int.
    OperatorSession os(cpu, ControlRoutineNames());
    object c = MakeObject::FromParts(kTypeChar, kDerivePointer, kLocPrimary, false);
    gConditionDone = 1;
    gConditionInFlags = 1;
    EmitTestNonZero(&c);
    EXPECT_TRUE(os.session.Bytes().empty());
    EXPECT_EQ(c.type, kTypeInt);
    EXPECT_TRUE(IsDirect(&c));
    // Z already tells: only the 0/1 value.
    gConditionDone = 0;
    EmitTestNonZero(&c);
    EXPECT_EQ(ShowBytes(os.session.Bytes()), cpu == CpuKind::Quendle ? "CC" : "21 00 00 28 01 23");
    // The value is now marked as a finished 0 or 1, the state in which the test above emitted
    // nothing.
    EXPECT_EQ(gConditionDone, 1);
  }
}

TEST(UnaryIntForms, QuendleInlineUnlessSizeAndZ180Routines) {
  struct Form {
    CpuKind cpu;
    bool size;
    void (*emit)();
    const char* text;
  };
  // With 5 in HL, negation moves it to DE, clears HL and subtracts, giving 0xFFFB; complement sets
  // carry first, so one more is taken off, giving 0xFFFA. Logical not goes 5, 1, 0, 0. It takes
  // three bytes, as many as a call, so the size flag changes nothing there.
  const Form forms[] = {
      {CpuKind::Quendle, false, EmitNegateInt, "ex de, hl; bool hl; ld l, h; sbc hl, de; "},
      {CpuKind::Quendle, true, EmitNegateInt, "call c_neg; "},
      {CpuKind::Z180, false, EmitNegateInt, "call c_neg; "},
      {CpuKind::Quendle, false, EmitComplementInt, "ex de, hl; bool hl; rr hl; scf; sbc hl, de; "},
      {CpuKind::Quendle, true, EmitComplementInt, "call c_com; "},
      {CpuKind::Z180, false, EmitComplementInt, "call c_com; "},
      {CpuKind::Quendle, false, EmitNotInt, "bool hl; dec hl; bool hl; "},
      {CpuKind::Quendle, true, EmitNotInt, "bool hl; dec hl; bool hl; "},
      {CpuKind::Z180, true, EmitNotInt, "call c_not; "},
      {CpuKind::Z180, false, EmitNotLong, "call L_not; "},
      {CpuKind::Quendle, false, EmitNegateFloat, "call F_neg; "},
  };
  for (const Form& form : forms) {
    OperatorSession os(form.cpu, ControlRoutineNames());
    gCurFuncFlags[1] = form.size ? 0x10 : 0;
    // The condition state is global and a logical not leaves it set, so it is cleared to keep one
    // form from affecting the next.
    ClearConditionState();
    form.emit();
    std::string text = Joined(os.session.TakeLines());
    std::string expected = form.text;
    // The name lies between the five characters of "call " and the two of "; ", hence the size
    // less 7.
    if (expected.starts_with("call ")) {
      // Calls go out as bytes: CD and the routine's address.
      u16 routine = os.routines.Address(expected.substr(5, expected.size() - 7));
      EXPECT_EQ(ShowBytes(os.session.Bytes()),
                ShowBytes({0xCD, static_cast<u8>(routine), static_cast<u8>(routine >> 8)}))
          << CpuKindName(form.cpu) << " " << expected;
    } else {
      EXPECT_EQ(text, expected) << CpuKindName(form.cpu);
    }
    // A logical not yields 0 or 1 already, so a truth test after it needs no code.
    if (form.emit == EmitNotInt || form.emit == EmitNotLong) {
      EXPECT_EQ(gConditionDone, 1);
    }
  }
}

}  // namespace

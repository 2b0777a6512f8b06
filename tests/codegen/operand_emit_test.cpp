// Bytes and lines of the access templates, the emit helpers and the operand
// moves whose form matters beyond their result.
#include <gtest/gtest.h>

#include "codegen/access_templates.h"
#include "codegen/emit_helpers.h"
#include "codegen/operand_move.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "asm/source_mode.h"
#include "codegen/code_output.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "tests/codegen/operand_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// One template request and its outcome: either the bytes it emits or the message it reports. Rows
// that report a message expect no bytes at all.
struct TemplateCase {
  CpuKind cpu;
  bool load;
  int reg;
  int cls;
  const char* bytes;
  int message;  // 0: none
};

// Each row gets its own session, so bytes and messages of one request cannot leak into the next.
TEST(AccessTemplates, MainTemplatesAndFailures) {
  const TemplateCase cases[] = {
      {CpuKind::Quendle, true, kRDE, kClassSp, "C4", 0},
      {CpuKind::Quendle, true, kRB, kClassSp, "", kMsgTemplateColumn},
      {CpuKind::Z180, true, kRHL, kClassSp, "", kMsgTemplateColumn},
      {CpuKind::Quendle, true, kRHL, kClassViaHl, "DD E4 00", 0},
      {CpuKind::Z180, true, kRHL, kClassViaHl, "", kMsgNoLoadTemplate},
      {CpuKind::Z180, true, kRA, kClassAbsolute, "3A", 0},
      {CpuKind::Z180, true, kRE, kClassIx, "DD 5E", 0},
      {CpuKind::Z180, false, kRL, kClassAbsolute, "7D 32", 0},
      {CpuKind::Quendle, false, kRHL, kClassSp, "D4", 0},
      {CpuKind::Quendle, false, kRHL, kClassIx, "F4", 0},
      {CpuKind::Z180, false, kRHL, kClassIx, "", kMsgNoStoreTemplate},
  };
  for (const TemplateCase& c : cases) {
    OperandSession s(c.cpu);
    if (c.load) {
      EmitLoadTemplate(c.reg, c.cls);
    } else {
      EmitStoreTemplate(c.reg, c.cls);
    }
    EXPECT_EQ(ShowBytes(s.Bytes()), c.bytes) << c.reg << "/" << c.cls;
    std::vector<int> expected;
    if (c.message != 0) expected.push_back(c.message);
    EXPECT_EQ(s.Messages(), expected) << c.reg << "/" << c.cls;
  }
  // The first row showed that the DE load through SP emits C4 alone. The exchange stays pending,
  // and EmitPendingFinish adds it as EB, so a caller that needs the value in DE has to emit the
  // finish as well.
  OperandSession s(CpuKind::Quendle);
  EmitLoadTemplate(kRDE, kClassSp);
  EmitPendingFinish();
  EXPECT_EQ(ShowBytes(s.Bytes()), "C4 EB");  // the finish template exchanges DE and HL
}

struct AdjustCase {
  CpuKind cpu;
  bool forSize;
  i16 n;
  bool keepHL;
  const char* bytes;
};

// Small adjustments repeat a short instruction, larger ones compute SP through HL. On the Quendle
// -381 is add sp of -128, -128 and -125, while -382 becomes ld hl, FE82h; add hl, sp; ld sp, hl.
// With keepHL that form is wrapped in exx (D9), so the main HL survives. On the Z180 each push af
// or pop af moves two bytes, so an odd amount such as 3 needs the HL form. For size, 10 is five
// pops, but 12 would be six against the five bytes of the HL form.
TEST(EmitHelpers, StackAdjustByCost) {
  const AdjustCase cases[] = {
      {CpuKind::Quendle, false, -381, false, "27 80 27 80 27 83"},
      {CpuKind::Quendle, false, -382, false, "21 82 FE 39 F9"},
      {CpuKind::Quendle, false, -382, true, "D9 21 82 FE 39 F9 D9"},
      {CpuKind::Z180, false, -4, false, "F5 F5"},
      {CpuKind::Z180, false, -6, false, "21 FA FF 39 F9"},
      {CpuKind::Z180, true, 10, false, "F1 F1 F1 F1 F1"},
      {CpuKind::Z180, true, 12, false, "21 0C 00 39 F9"},
      {CpuKind::Z180, false, 3, false, "21 03 00 39 F9"},
      {CpuKind::Z180, false, 0, false, ""},
  };
  for (const AdjustCase& c : cases) {
    OperandSession s(c.cpu);
    gCurFuncFlags[1] = c.forSize ? 0x10 : 0;
    // Set beforehand to show that an adjustment marks the flags as no longer holding the
    // condition. An adjustment of 0 emits nothing and must leave the mark at 1.
    gConditionInFlags = 1;
    EmitStackAdjust(c.n, c.keepHL);
    EXPECT_EQ(ShowBytes(s.Bytes()), c.bytes) << c.n;
    EXPECT_EQ(gConditionInFlags, c.n == 0 ? 1 : 0);
  }
}

// With data waits in use, the Quendle copies up to 25 bytes here with an ldi loop; 26 bytes, and a
// size of 0, go to a runtime call whose address is still zero. An ioe operand takes the prefixed
// ldir (DB ED B0) instead, and the Z180 takes the plain ldir.
TEST(EmitHelpers, BlockCopyWithDataWaits) {
  struct Case {
    CpuKind cpu;
    u16 size;
    bool ioe;
    const char* bytes;  // after the call site or loop
  };
  const Case cases[] = {
      {CpuKind::Quendle, 25, false, "ED A0 EA 00 10"},  // ldi; jp lo back to the ldi
      {CpuKind::Quendle, 26, false, "CD 00 00"},
      {CpuKind::Quendle, 0, false, "CD 00 00"},
      {CpuKind::Quendle, 5, true, "DB ED B0"},
      {CpuKind::Z180, 5, false, "ED B0"},
  };
  for (const Case& c : cases) {
    OperandSession s(c.cpu);
    gDataWaitsUsed = true;
    object o = MakeObject::FromParts(kTypeChar, 0, kLocGlobal, true);
    o.ioe = c.ioe;
    EmitBlockCopy(&o, c.size);
    EXPECT_EQ(ShowBytes(s.Bytes()), c.bytes) << c.size;
    EXPECT_TRUE(s.Messages().empty());
  }
}

// Truth values load HL with 0, which leaves the flags alone, then skip the inc hl on one
// condition: jr z for sense 1, jr nz for sense 0. Saving reads the interrupt state with ld a, i,
// whose parity flag holds it, then pushes AF and disables interrupts. Restoring pops AF at 1010h,
// and its jp po goes to 1015h, just past the ei at 1014h. The returned -2 and 2 are the stack
// changes and must cancel.
TEST(EmitHelpers, TruthValueAndInterruptStateOnTheZ180) {
  OperandSession s(CpuKind::Z180);
  EmitTruthValue(1);
  EmitTruthValue(0);
  EXPECT_EQ(i16{-2}, SaveInterruptState(1));
  EXPECT_EQ(i16{2}, RestoreInterruptState());
  // The jp po skips the ei that follows it.
  EXPECT_EQ(ShowBytes(s.Bytes()), "21 00 00 28 01 23 21 00 00 20 01 23 ED 57 F5 F3 F1 E2 15 10 FB");
  EXPECT_EQ(gIpSaveDepth, 0);
  EXPECT_TRUE(s.Messages().empty());
}

TEST(EmitHelpers, PushAndPopOfInvalidRegistersReportAndKeepTheDepth) {
  OperandSession s(CpuKind::Quendle);
  EmitPushRegister(kRA);
  EXPECT_EQ(gStackDepth, 0);
  EXPECT_EQ(s.Messages(), std::vector<int>{kMsgPushRegisterCode});
  // The byte check comes after both calls, so neither the refused push nor this argument may emit
  // anything.
  EmitIpSet(4);
  EXPECT_TRUE(s.Bytes().empty());
}

// The IX displacement of every byte of an operand fits one signed byte, and
// the displacement takes exactly one byte.
TEST(OperandMoves, IxDisplacementReachesEveryByte) {
  // The offset just past the operand must itself be at most 127: an int at 125 ends at 127 and is
  // reachable, an int at 126 or a char at 127 ends at 128 and is not. At the low end -128 is the
  // last usable offset.
  OperandSession s(CpuKind::Quendle);
  gCurFuncFlags[1] = 0x08;
  struct Case {
    i16 offset;
    i16 type;
    bool reachable;
  };
  const Case cases[] = {{-128, kTypeInt, true},  {125, kTypeInt, true}, {126, kTypeInt, false},
                        {127, kTypeChar, false}, {-129, kTypeChar, false}};
  for (const Case& c : cases) {
    // The locals share one symbol table, so each needs its own name; adding 200 keeps the minus
    // sign out of it, -129 giving v71.
    std::string name = "v" + std::to_string(c.offset + 200);
    object o = s.Operand(s.Local(name.c_str(), c.type, c.offset));
    EXPECT_EQ(GetIxDisplacement(&o) != 0, c.reachable) << c.offset;
  }
  object low = s.Operand(s.Local("low", kTypeInt, -128));
  LoadPrimary(&low);
  EXPECT_EQ(ShowBytes(s.Bytes()), "E4 80");
}

// The prefix D3 covers a single ld a, (0040h); the value is then widened by ld l, a and ld h, 0. A
// 16-bit load would also read the neighbouring port.
TEST(OperandMoves, IoCharIsReadAsOneByte) {
  OperandSession s(CpuKind::Quendle);
  SymbolEntry* port = s.Static("port", kTypeChar, 0x0040);
  port->flagWord = static_cast<u16>(port->flagWord | 0x4000);  // ioi
  object o = s.Operand(port);
  LoadPrimary(&o);
  EXPECT_EQ(ShowBytes(s.Bytes()), "D3 3A 40 00 6F 26 00");
}

TEST(OperandMoves, Z180StoresThroughAPushedAddressByteByByte) {
  OperandSession s(CpuKind::Z180);
  object p = s.Operand(s.Static("p", kTypeInt, 0x8000, 2));
  LoadPrimary(&p);
  // Turns the loaded pointer into the int it points to: one pointer level is shifted out and the
  // object is marked as an lvalue, so the push below saves an address rather than a value.
  p.indirection >>= 4;
  p.lvalue = true;
  PushObjectValue(&p);
  // The value takes over HL, which is why the address had to be pushed first. The store pops it
  // into IY and writes L, then H, bringing the stack depth back to 0.
  LoadHLConstant(7);
  StoreValueInto(&p);
  Lines lines = s.TakeLines();
  EXPECT_EQ(lines, (Lines{"push hl", "pop iy", "ld (iy+0), l", "ld (iy+1), h"}));
  EXPECT_EQ(gStackDepth, 0);
}

// The depth counts bytes downwards, so a long gives -4. BC is pushed before DE and popped after
// it. A char held in A goes through L and is pushed as HL, after which the object is an int of two
// bytes.
TEST(OperandMoves, PushedLongAndCharTakeWholeWords) {
  OperandSession s(CpuKind::Quendle);
  object l = s.Operand(s.Static("l", kTypeLong, 0x8000));
  LoadPrimary(&l);
  PushObjectValue(&l);
  EXPECT_EQ(gStackDepth, -4);
  EXPECT_EQ(GetStoredSize(&l), 4);
  LoadPrimary(&l);
  object c = s.Operand(s.Static("c", kTypeChar, 0x8004));
  LoadPrimaryCharInA(&c);
  PushObjectValue(&c);
  EXPECT_EQ(c.type, kTypeInt);
  EXPECT_EQ(GetStoredSize(&c), 2);
  EXPECT_EQ(s.TakeLines(), (Lines{"push bc", "push de", "pop de", "pop bc", "ld l, a", "push hl"}));
}

// x = y; z = x; reuses HL only when nothing lies between the store and the
// load: not across a label, nor across other code.
TEST(OperandMoves, StoredHlIsReusedOnlyStraightAfterTheStore) {
  // Variant 0 puts nothing between store and load, 1 a label, 2 an instruction that changes HL.
  for (int variant = 0; variant < 3; ++variant) {
    OperandSession s(CpuKind::Quendle);
    object x = s.Operand(s.Static("x", kTypeInt, 0x8000));
    object y = s.Operand(s.Static("y", kTypeInt, 0x8002));
    object z = s.Operand(s.Static("z", kTypeInt, 0x8004));
    gReuseStoredHl = 1;
    LoadPrimary(&y);
    StoreValueInto(&x);
    if (variant == 1) DefineLabelHere("again");
    if (variant == 2) EmitAsmLine("inc hl");
    gReuseStoredHl = 1;
    // Built afresh from the symbol, so the load starts from the variable and not from the state
    // the store left in the object.
    x = s.Operand(x.symbol);
    LoadPrimary(&x);
    StoreValueInto(&z);
    std::string bytes = ShowBytes(s.Bytes());
    // 2A 00 80 is the reload of x. It is absent from the first string only; a label can be reached
    // by a jump with another HL, and inc hl (23) makes HL differ from x.
    const char* expected[] = {"2A 02 80 22 00 80 22 04 80", "2A 02 80 22 00 80 2A 00 80 22 04 80",
                              "2A 02 80 22 00 80 23 2A 00 80 22 04 80"};
    EXPECT_EQ(bytes, expected[variant]) << variant;
  }
}

// A loop's bottom test: its first load leaves out the load of what the
// increment just stored from HL; later loads, device registers and stores
// that code followed load again.
TEST(OperandMoves, TheBottomTestHintServesItsFirstLoadOnly) {
  // Variant 0 loads straight after the store, 1 reads x as a device register, 2 has an instruction
  // in between.
  for (int variant = 0; variant < 3; ++variant) {
    OperandSession s(CpuKind::Quendle);
    object x = s.Operand(s.Static("x", kTypeInt, 0x8000));
    object y = s.Operand(s.Static("y", kTypeInt, 0x8002));
    LoadPrimary(&y);
    StoreValueInto(&x);
    if (variant == 2) EmitAsmLine("inc hl");
    gLoopBottomTest = 1;
    object again = s.Operand(x.symbol);
    if (variant == 1) again.ioi = true;
    LoadPrimary(&again);
    // The hint is used up by the first load even when that load had to be emitted, as in variants
    // 1 and 2.
    EXPECT_EQ(gLoopBottomTest, 0) << variant;
    object z = s.Operand(s.Static("z", kTypeInt, 0x8004));
    StoreValueInto(&z);
    // HL still holds z here, yet 2A 04 80 is expected because the hint is gone.
    object later = s.Operand(z.symbol);
    LoadPrimary(&later);
    std::string bytes = ShowBytes(s.Bytes());
    // The empty entry is a placeholder: variant 1 is checked only for the prefixed load following
    // the store.
    const char* expected[] = {"2A 02 80 22 00 80 22 04 80 2A 04 80", "",
                              "2A 02 80 22 00 80 23 2A 00 80 22 04 80 2A 04 80"};
    if (variant == 1) {
      EXPECT_NE(bytes.find("22 00 80 D3 2A 00 80"), std::string::npos) << bytes;
    } else {
      EXPECT_EQ(bytes, expected[variant]) << variant;
    }
  }
}

TEST(ValueMoves, BranchOnAComparisonDropsTheTrailingCode) {
  for (int sense = 0; sense < 2; ++sense) {
    OperandSession s(CpuKind::Quendle);
    EmitAsmLine("sbc hl, hl");
    EmitAsmLine("bool hl");
    object c = MakeObject::FromParts(kTypeInt, 0, kLocPrimary, false);
    // The two lines above take three bytes, sbc hl, hl two and bool hl one. The branch removes
    // them and tests the carry directly, so only jp c (DA) or jp nc (D2) remains.
    c.trailLength = -3;
    c.carrySense = -1;
    gTopIsComparison = 1;
    EmitBranchOnValue(&c, MakeAddr24(0, 0x2000), sense, false);
    EXPECT_EQ(ShowBytes(s.Bytes()), sense == 0 ? "DA 00 20" : "D2 00 20");
  }
}

// The target counts from the branch itself, at 1002h after ld a, h and or l. For -10 that is
// 0FF8h, or F4h from the end of the jr at 1004h. Forward, even 10 takes the absolute jp to 100Ch,
// and -300 is beyond the reach of jr.
TEST(ValueMoves, RelativeBranchesTakeJrOnlyBackwards) {
  struct Case {
    i32 target;
    const char* bytes;
  };
  const Case cases[] = {{-10, "7C B5 20 F4"}, {10, "7C B5 C2 0C 10"}, {200, "7C B5 C2 CA 10"},
                        {-300, "7C B5 C2 D6 0E"}};
  for (const Case& c : cases) {
    OperandSession s(CpuKind::Z180);
    object v = MakeObject::FromParts(kTypeInt, 0, kLocPrimary, false);
    EmitBranchOnValue(&v, c.target, 0, true);
    EXPECT_EQ(ShowBytes(s.Bytes()), c.bytes) << c.target;
  }
}

// The calls carry a zero address and a fixup under the label's name. The dot becomes an underscore
// there, and a name of 60 characters is kept whole.
TEST(ValueMoves, LabelNamesWithDotsAreReferencedWithUnderscores) {
  OperandSession s(CpuKind::Quendle);
  EmitRuntimeCall("Hi.Bf");
  std::string longName(60, 'r');
  EmitRuntimeCall(longName.c_str());
  EXPECT_NE(gGlobalFixups->Find(KxString("Hi_Bf")), nullptr);
  EXPECT_NE(gGlobalFixups->Find(KxString(longName.c_str())), nullptr);
  EXPECT_EQ(ShowBytes(s.Bytes()), "CD 00 00 CD 00 00");
}

}  // namespace

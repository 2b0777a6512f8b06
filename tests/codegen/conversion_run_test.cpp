// Conversions between the integer types and pointer arithmetic run on the
// emulator for both processors, against the host with the target's widths.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "codegen/conversion.h"
#include "codegen/operators.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/codegen/operator_fixture.h"
#include "tests/codegen/operator_host.h"

namespace {

// Emits a conversion or a pointer operation, stores the outcome at a fixed address, runs the code
// on the emulator and compares the bytes with the same arithmetic done on the host. Values in
// memory are poked before each run, so one piece of code serves many inputs; a constant is part of
// the code and needs a new session for each value. Each session is checked for messages before its
// code is run.
constexpr u16 kSourceAt = 0x8000;
constexpr u16 kDestAt = 0x8100;
constexpr u16 kTop = 0xD000;
constexpr i16 kOffset = 6;

enum class Place { Constant, Static, Frame, Register, Pushed };
const Place kPlaces[] = {Place::Constant, Place::Static, Place::Frame, Place::Register, Place::Pushed};
// The enumerator is the index, so the names must stay in the order of Place.
const char* PlaceName(Place p) {
  const char* names[] = {"constant", "static", "frame", "register", "pushed"};
  return names[static_cast<int>(p)];
}

// The value of the source bytes converted to the destination type, as bytes.
u32 HostConvert(const HostType& from, const HostType& to, u32 bits) {
  i64 v = HostConstantValue(from, bits);
  // An unsigned long is taken as its plain 32 bits, so 0xFFFFFFFF stays positive in the wider host
  // type instead of becoming -1.
  if (from.type == kTypeUnsignedLong) v = static_cast<i64>(bits);
  u64 u = static_cast<u64>(v);
  // Keeps the low bytes that fit the destination. A source value of -1 gives 0xFFFFFFFF, 0xFFFF or
  // 0xFF for four, two or one byte.
  return to.size == 4 ? static_cast<u32>(u) : static_cast<u32>(u & (to.size == 2 ? 0xFFFF : 0xFF));
}

class ConversionRun : public testing::TestWithParam<CpuKind> {};

TEST_P(ConversionRun, BetweenIntegerTypesFromEveryPlace) {
  const CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  int runs = 0;
  int waiting = 0;
  for (const HostType& from : HostTypes()) {
    for (const HostType& to : HostTypes()) {
      for (Place p : kPlaces) {
        const std::vector<u32>& values = HostValues(from, false);
        const std::vector<u32> once = {0};
        // Constants are varied here, with one run each; for the other places this loop passes once
        // and the inner loop varies the values in memory.
        for (u32 constant : p == Place::Constant ? values : once) {
          OperatorSession os(cpu);
          OperandSession& s = os.session;
          gCurFuncFlags[1] = 0;
          object o = p == Place::Constant ? MakeObject::InitConstant(from.type, HostConstantValue(from, constant))
                     : p == Place::Frame  ? s.Operand(s.Local("s", from.type, kOffset))
                                          : s.Operand(s.Static("s", from.type, kSourceAt));
          // A pushed value is loaded first as well, so the conversion meets it either in the
          // primary register or on the stack.
          if (p == Place::Register || p == Place::Pushed) LoadPrimary(&o);
          if (p == Place::Pushed) PushObjectValue(&o);
          ConvertObject(&o, to.type, false, kConvReportNarrowing | kConvClearHighByte);
          EXPECT_EQ(o.type, to.type);
          object dest = s.Operand(s.Static("d", to.type, kDestAt));
          // A constant can stay one through the conversion and is then stored directly; anything
          // else is brought into the primary register, and a pushed value comes off the stack, as
          // the zero depth below checks.
          if (o.location == kLocConstant) {
            StoreConstantInto(&dest, &o);
          } else {
            LoadPrimary(&o);
            StoreValueInto(&dest);
          }
          std::string what = std::string(CpuKindName(cpu)) + " " + from.name + " -> " + to.name + " " + PlaceName(p);
          // 807 is the one message accepted here, since the conversion is asked to report
          // narrowing.
          for (int m : s.Messages()) EXPECT_EQ(m, 807) << what;
          EXPECT_EQ(gStackDepth, 0) << what;
          // Conversions of the Z180 call routines the library does not have yet.
          if (!os.MissingRoutines().empty()) {
            ++waiting;
            continue;
          }
          for (u32 v : p == Place::Constant ? once : values) {
            u32 bits = p == Place::Constant ? constant : v;
            u16 at = p == Place::Frame ? static_cast<u16>(kTop + kOffset) : kSourceAt;
            PokeBytes(sim, at, bits, from.size);
            // Fills the destination so that bytes the code fails to write show up in the
            // comparison.
            PokeBytes(sim, kDestAt, 0xA5A5A5A5, 4);
            ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
            EXPECT_EQ(PeekBytes(sim, kDestAt, to.size), HostConvert(from, to, bits))
                << what << " of " << std::hex << bits << " code " << ShowBytes(s.Bytes());
            EXPECT_EQ(sim.regs().sp, kTop) << what;
            ++runs;
          }
        }
      }
    }
  }
  // Combinations with missing routines are skipped, so this makes sure that the test did not skip
  // them all.
  EXPECT_GT(runs, 0);
  // The Quendle widens and narrows inline; only float would need routines.
  if (cpu == CpuKind::Quendle) {
    EXPECT_EQ(waiting, 0);
  }
}

// Pointer arithmetic: p + i, i + p, p - i scale by the element size; p - q
// divides by it; comparisons of pointers are unsigned.
TEST_P(ConversionRun, PointerArithmetic) {
  const CpuKind cpu = GetParam();
  SimCpu sim(cpu);
  struct Element {
    i16 type;
    int size;
  };
  const Element elements[] = {{kTypeChar, 1}, {kTypeInt, 2}, {kTypeLong, 4}};
  const u16 kP = 0x8000, kQ = 0x8002, kI = 0x8004;
  for (const Element& e : elements) {
    // The first character names the left operand and the last one the right operand or a literal
    // digit; what lies between is the operator, as ">=" in "p>=q".
    for (const char* op : {"p+i", "i+p", "p-i", "p-q", "p<q", "p>=q", "p==q", "p+3", "p-2"}) {
      OperatorSession os(cpu);
      OperandSession& s = os.session;
      gCurFuncFlags[1] = 0;
      object p = s.Operand(s.Static("p", e.type, kP, kDerivePointer));
      object q = s.Operand(s.Static("q", e.type, kQ, kDerivePointer));
      object i = s.Operand(s.Static("i", kTypeInt, kI));
      std::string text = op;
      object* l = text[0] == 'i' ? &i : &p;
      object* r = text.back() == 'q' ? &q : (text[0] == 'i' ? &p : &i);
      object constant = MakeObject::FromInt(text.back() - '0');
      if (std::isdigit(static_cast<unsigned char>(text.back()))) r = &constant;
      std::string operatorText = text.substr(1, text.size() - 2);
      ApplyTargetOperator(operatorText.c_str(), l, r);
      object dest = s.Operand(s.Static("d", kTypeUnsigned, 0x8100));
      // The operator leaves its result in the left operand, which for "i+p" is the object that
      // began as i.
      LoadPrimary(l);
      StoreValueInto(&dest);
      std::string what = std::string(CpuKindName(cpu)) + " " + op + " element " + std::to_string(e.size);
      ASSERT_TRUE(s.Messages().empty()) << what;
      // The distances between p and q are 0, 16 or 32 bytes, multiples of each element size, so p
      // - q divides without remainder: 32 bytes are 8 longs.
      for (u32 pv : {0x9000u, 0x9010u}) {
        for (u32 qv : {0x9000u, 0x8FF0u}) {
          for (i32 iv : {0, 1, -3, 5}) {
            PokeBytes(sim, kP, pv, 2);
            PokeBytes(sim, kQ, qv, 2);
            PokeBytes(sim, kI, static_cast<u32>(iv), 2);
            ASSERT_EQ(os.Run(sim, kTop, kTop), SimStop::Rst28) << what;
            // With a literal operand, i plays no part and the digit is the count.
            i32 n = std::isdigit(static_cast<unsigned char>(text.back())) ? text.back() - '0' : iv;
            u32 expected = 0;
            // A negative count wraps around and the 16-bit mask below corrects it: 0x9000 with -3
            // longs gives 0x9000 - 12 = 0x8FF4.
            if (operatorText == "+") expected = pv + static_cast<u32>(n * e.size);
            if (operatorText == "-" && text.back() != 'q') expected = pv - static_cast<u32>(n * e.size);
            if (operatorText == "-" && text.back() == 'q') {
              expected = static_cast<u32>((static_cast<i32>(pv) - static_cast<i32>(qv)) / e.size);
            }
            if (operatorText == "<") expected = pv < qv;
            if (operatorText == ">=") expected = pv >= qv;
            if (operatorText == "==") expected = pv == qv;
            EXPECT_EQ(PeekBytes(sim, 0x8100, 2), expected & 0xFFFF) << what << " p " << pv << " q " << qv << " i " << iv;
          }
        }
      }
    }
  }
}

// The processor's name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothProcessors, ConversionRun, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return std::string(CpuKindName(info.param)); });

}  // namespace

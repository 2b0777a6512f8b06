// Operand moves run on the emulator: every type class from every operand
// location to every destination, on both processors, against the value the
// host keeps with the target's widths.
#include <gtest/gtest.h>

#include <string>

#include "codegen/operand_move.h"
#include "codegen/value_move.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/type_sizes.h"
#include "tests/codegen/operand_fixture.h"

namespace {

struct TypeClass {
  const char* name;
  i16 type;
  i32 modifiers;  // pointer levels
  int size;
};

const TypeClass kTypes[] = {
    {"char", kTypeChar, 0, 1},   {"int", kTypeInt, 0, 2},           {"unsigned", kTypeUnsigned, 0, 2},
    {"pointer", kTypeInt, 2, 2}, {"long", kTypeLong, 0, 4},          {"unsigned long", kTypeUnsignedLong, 0, 4},
    {"float", kTypeFloat, 0, 4},
};

// The values sit at the edges of each width: 0x7FFF and 0x8000 around the sign of a word,
// 0x7FFFFFFF and 0x80000000 around that of a long. 0x12345678 has four different bytes, so swapped
// bytes or words show up.
const u32 kValues[] = {0, 1, 0xFFFFFFFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0x12345678, 0xA5};

enum class Place { Constant, Static, FrameIx, FrameSp, Pushed, ThroughPointer };
const char* PlaceName(Place p) {
  switch (p) {
    case Place::Constant: return "constant";
    case Place::Static: return "static";
    case Place::FrameIx: return "frame/ix";
    case Place::FrameSp: return "frame/sp";
    case Place::Pushed: return "pushed";
    case Place::ThroughPointer: return "through pointer";
  }
  return "?";
}

constexpr u16 kSourceAt = 0x8000;
constexpr u16 kDestAt = 0x8100;
constexpr u16 kPointerAt = 0x8200;  // holds the address of the source or destination
constexpr u16 kStackTop = 0xD000;
constexpr i16 kSourceOffset = 4;  // frame offsets from SP (= IX)
constexpr i16 kDestOffset = 12;

// Size 4 is set apart because shifting a 32-bit 1 by 32 is undefined in C++. Size 1 gives 0xFF and
// size 2 gives 0xFFFF.
u32 Mask(int size) { return size == 4 ? 0xFFFFFFFFu : (1u << (8 * size)) - 1; }

struct Generated {
  bool sourceInFrame = false;
  bool destInFrame = false;
  u16 pointerTarget = 0;
};

// Emits "dest = source" for the type with the places given.
Generated EmitMove(OperandSession& s, const TypeClass& t, Place from, Place to, u32 constant) {
  Generated g;
  bool ix = from == Place::FrameIx || to == Place::FrameIx;
  // One flag byte serves the whole move, so a source and a destination that are both in the frame
  // have to share IX or SP addressing. The test skips the mixed pairs for this reason.
  gCurFuncFlags[1] = ix ? 0x08 : 0;
  object source;
  object dest;
  // The destination is handled first: when it is reached through a pointer, its address has to be
  // on the stack before the source takes over the registers.
  switch (to) {
    case Place::Static: dest = s.Operand(s.Static("d", t.type, kDestAt, t.modifiers)); break;
    case Place::FrameIx:
    case Place::FrameSp:
      dest = s.Operand(s.Local("d", t.type, kDestOffset, t.modifiers));
      g.destInFrame = true;
      break;
    default: {
      // A pointer level takes four bits, so this puts one more level on top of the type's own: 2
      // becomes 0x22. The shift by 4 below takes it off again once the pointer is loaded, and
      // lvalue marks the object as an address still to be gone through.
      object p = s.Operand(s.Static("dp", t.type, kPointerAt, (t.modifiers << 4) | 2));
      g.pointerTarget = kDestAt;
      LoadPrimary(&p);
      p.indirection >>= 4;
      p.lvalue = true;
      PushObjectValue(&p);
      dest = p;
      break;
    }
  }
  switch (from) {
    case Place::Constant: source = MakeObject::InitConstant(t.modifiers != 0 ? i32{kTypeVoid} : i32{t.type}, static_cast<i32>(constant)); 
      source.indirection = static_cast<u32>(t.modifiers);
      break;
    case Place::Static: source = s.Operand(s.Static("s", t.type, kSourceAt, t.modifiers)); break;
    case Place::FrameIx:
    case Place::FrameSp:
      source = s.Operand(s.Local("s", t.type, kSourceOffset, t.modifiers));
      g.sourceInFrame = true;
      break;
    case Place::Pushed:
      source = s.Operand(s.Static("s", t.type, kSourceAt, t.modifiers));
      LoadPrimary(&source);
      PushObjectValue(&source);
      break;
    case Place::ThroughPointer: {
      // This uses the word after the destination's pointer, so both pointers can be in memory when
      // source and destination are each reached through one.
      object q = s.Operand(s.Static("sp", t.type, kPointerAt + 2, (t.modifiers << 4) | 2));
      LoadPrimary(&q);
      q.indirection >>= 4;
      q.lvalue = true;
      source = q;
      break;
    }
  }
  // A constant goes to its store unloaded, as its value becomes part of the code. The other
  // sources are first brought into the primary register, a pushed one from the stack.
  if (from == Place::Constant) {
    StoreConstantInto(&dest, &source);
  } else {
    LoadPrimary(&source);
    StoreValueInto(&dest);
  }
  return g;
}

class OperandRun : public testing::TestWithParam<CpuKind> {};

TEST_P(OperandRun, EveryTypeFromEveryPlaceToEveryPlace) {
  const Place sources[] = {Place::Constant, Place::Static, Place::FrameIx, Place::FrameSp, Place::Pushed,
                           Place::ThroughPointer};
  // Compiles that call the store routine are counted and not run. The final check expects 45 per
  // processor: three 4-byte types, each with five sources compiled once and the constant compiled
  // for ten values.
  int routineCalls = 0;
  const Place dests[] = {Place::Static, Place::FrameIx, Place::FrameSp, Place::ThroughPointer};
  for (const TypeClass& t : kTypes) {
    for (Place from : sources) {
      for (Place to : dests) {
        if ((from == Place::FrameIx && to == Place::FrameSp) || (from == Place::FrameSp && to == Place::FrameIx)) {
          continue;
        }
        // Constants are part of the code: one compile per value.
        int compiles = from == Place::Constant ? static_cast<int>(std::size(kValues)) : 1;
        for (int c = 0; c < compiles; ++c) {
          OperandSession s(GetParam());
          // For a source other than a constant, c stays 0 and EmitMove ignores the value. The loop
          // over v then runs the same code once for each value poked into memory.
          Generated g = EmitMove(s, t, from, to, kValues[c]);
          std::string what = std::string(CpuKindName(GetParam())) + " " + t.name + " " + PlaceName(from) + " -> " +
                             PlaceName(to);
          std::string listing;
          for (const std::string& line : s.TakeLines()) listing += line + "; ";
          what += " [" + listing + "]";
          ASSERT_TRUE(s.Messages().empty()) << what;
          EXPECT_EQ(gStackDepth, 0) << what;
          // Code that calls a run-time routine waits for the target library.
          if (gGlobalFixups->Find(KxString("slong_")) != nullptr) {
            ++routineCalls;
            continue;
          }
          for (size_t v = 0; v < std::size(kValues); ++v) {
            if (from == Place::Constant && static_cast<int>(v) != c) continue;
            u32 value = kValues[v];
            SimCpu cpu(GetParam());
            u16 sourceAddress = g.sourceInFrame ? static_cast<u16>(kStackTop + kSourceOffset) : kSourceAt;
            u16 destAddress = g.destInFrame ? static_cast<u16>(kStackTop + kDestOffset) : kDestAt;
            PokeBytes(cpu, sourceAddress, value, t.size);
            PokeBytes(cpu, kPointerAt, kDestAt, 2);
            PokeBytes(cpu, kPointerAt + 2, kSourceAt, 2);
            // The filler matches no test value at any size, its low parts being 0xEF and 0xBEEF,
            // so a store that never happens fails the comparison.
            PokeBytes(cpu, destAddress, 0xDEADBEEF, t.size);
            // SP and IX start equal, so a frame offset such as 12 names the same address, 0xD00C,
            // whichever register the code uses.
            ASSERT_EQ(s.Run(cpu, kStackTop, kStackTop), SimStop::Rst28) << what << ShowBytes(s.Bytes());
            EXPECT_EQ(PeekBytes(cpu, destAddress, t.size), value & Mask(t.size)) << what << " value " << value;
            EXPECT_EQ(cpu.regs().sp, kStackTop) << what;
          }
        }
      }
    }
  }
  // Only 4-byte stores through a pointer call the store routine.
  EXPECT_EQ(routineCalls, 3 * (5 + static_cast<int>(std::size(kValues))));
}

INSTANTIATE_TEST_SUITE_P(BothProcessors, OperandRun, testing::Values(CpuKind::Quendle, CpuKind::Z180),
                         [](const testing::TestParamInfo<CpuKind>& info) { return std::string(CpuKindName(info.param)); });

}  // namespace

// Function chains: the layout of the chain function on both processors, the
// word order of the chains, fragments in root and extended memory, calls by
// name, "_GLOBAL_INIT" with the function-block initialisation, the extension
// of a chain the BIOS defined, and chains run on the emulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/asm_names_compiler.h"
#include "codegen/code_output.h"
#include "codegen/function_chains.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "image/build_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "tests/codegen/asm_fixture.h"
#include "tests/codegen/round_trip.h"
#include "tests/sim/machine.h"

namespace {

// Registers chain members through MakeFuncChain, AddSegchainFunction and AddFuncToChain, has
// EmitGlobalInitChain write the chains out, and then checks the image bytes or runs them on a
// Machine. Emission also defines each chain as a global symbol holding its start and the address
// of its tail, which is how the tests find it. The chain table, symbol tables, code caches and
// gCompilingBios are global state: the constructor prepares the tables and caches, and a test
// plays a BIOS compile followed by a program compile by switching gCompilingBios and creating a
// new chain table while the symbols stay.
class ChainTest : public ::testing::TestWithParam<CpuKind> {
 protected:
  ChainTest() : session_(GetParam()) {
    SetAsmNameTable(nullptr);
    InstallCompilerHosts();
    AllocSymbolTables(400);
    CreateFixupTables();
    // Puts the extended-memory cache at page 0x12, offset 0xE000, the address that the fragment
    // tests and SelectPage12 count on.
    ParseOriginDirective(2, gXmemCodeCache, "x12 0x12 0xE000 0x1000 apply");
    gCurrentCodeCache = gRootCodeCache;
    CreateFuncChainTable();
  }
  ~ChainTest() override {
    // Both globals outlive the fixture, so a value set by one test would reach the next.
    gCompilingBios = 0;
    gEmitFuncblkInitsHook = nullptr;
  }
  bool Quendle() const { return GetParam() == CpuKind::Quendle; }
  ADDR24 Here() const { return gCurrentCodeCache->current; }
  // Gives 0 for an unknown name and then leaves *tail alone, which is why callers start it at 0.
  static ADDR24 ChainAddress(const char* name, ADDR24* tail = nullptr) {
    SymbolEntry* s = LookupSymbol(name, 0, &gGlobalSymTable);
    if (s == nullptr) return 0;
    if (tail != nullptr) *tail = s->secondAddress;
    return s->address;
  }
  std::string Root(u32 from, int n) { return ShowBytes(session_.ImageBytes(MakeAddr24(0, from), n)); }
  // The empty chain's bytes: its opening and its tail.
  std::string Opening() const { return Quendle() ? "ED 77 F5" : "ED 38 38 F5"; }
  // Mirrors the opening: F1 pops what F5 pushed, the next bytes put it back in the bank register,
  // and C9 returns. Members must therefore leave the stack balanced.
  std::string Tail() const { return Quendle() ? "F1 ED 67 C9" : "F1 ED 39 38 C9"; }
  // Loads A with 0x12 and writes it to the bank register with the same bytes the tail uses.
  std::string SelectPage12() const { return Quendle() ? "3E 12 ED 67" : "3E 12 ED 39 38"; }
  // Opening plus tail: 3 + 4 bytes on the Quendle, 4 + 5 on the Z180.
  int Empty() const { return Quendle() ? 7 : 9; }
  AsmSession session_;
};

TEST_P(ChainTest, EmptyChainsInWordOrderWithGlobalInitFirst) {
  MakeFuncChain("Zeta");
  MakeFuncChain("alpha");
  // Making a chain again adds no second one; otherwise Zeta would not start at two empty chains
  // past 0x1000, which is 0x100E on the Quendle and 0x1012 on the Z180.
  MakeFuncChain("alpha");
  EmitGlobalInitChain();
  // "_GLOBAL_INIT", then alpha before Zeta although 'Z' < 'a' in bytes.
  ADDR24 globalInit = ChainAddress(kGlobalInitChain);
  ADDR24 alpha = ChainAddress("alpha");
  ADDR24 zeta = ChainAddress("Zeta");
  EXPECT_EQ(globalInit, MakeAddr24(0, 0x1000));
  EXPECT_EQ(alpha, MakeAddr24(0, 0x1000 + Empty()));
  EXPECT_EQ(zeta, MakeAddr24(0, 0x1000 + 2 * Empty()));
  EXPECT_EQ(Root(Addr24Logical(alpha), Empty()), Opening() + " " + Tail());
  ADDR24 tail = 0;
  ChainAddress("Zeta", &tail);
  EXPECT_EQ(tail, Addr24Add(zeta, ChainOpeningSize()));
  // The tables are empty afterwards: a second emission adds nothing.
  ADDR24 end = Here();
  EmitGlobalInitChain();
  EXPECT_EQ(Here(), end);
  EXPECT_EQ(gDiagnostics.head, nullptr);
}

TEST_P(ChainTest, FragmentsNamedFunctionsAndTheFunctionBlockInitialisation) {
  // The one-byte ret takes 0x1000, so the chain starts at 0x1001 and its calls to "named" read CD
  // 00 10.
  session_.Assemble({"named:: ret"});
  AddSegchainFunction(kGlobalInitChain, MakeAddr24(0, 0x1234));
  AddSegchainFunction(kGlobalInitChain, MakeAddr24(0x12, 0xE010));
  AddFuncToChain(kGlobalInitChain, "named");
  // Unlike a chain made twice, a function added twice is called twice.
  AddFuncToChain(kGlobalInitChain, "named");
  // The hook's nop shows up as the 00 between the last call and the tail.
  gEmitFuncblkInitsHook = [] { EmitAsmLine("nop"); };
  EmitGlobalInitChain();
  std::string xmemCall = Quendle() ? "CF 10 E0 12" : "CD 10 E0";
  std::string expected = Opening() + " CD 34 12 " + SelectPage12() + " " + xmemCall + " CD 00 10 CD 00 10 00 " + Tail();
  int size = static_cast<int>(HexBytes(expected).size());
  EXPECT_EQ(Root(0x1001, size), expected);
  ADDR24 tail = 0;
  ChainAddress(kGlobalInitChain, &tail);
  // On the Quendle the chain is 25 bytes with a tail of 4, which puts the tail at 0x1016; on the
  // Z180 it is 27 with a tail of 5, giving 0x1017.
  EXPECT_EQ(tail, MakeAddr24(0, 0x1001 + size - ChainTailSize()));
  // Last: the check runs sessions of its own.
  EXPECT_EQ(RoundTripFailures(GetParam(), MakeAddr24(0, 0x1001), HexBytes(expected)), std::vector<std::string>{});
}

TEST_P(ChainTest, ANamedFunctionDefinedLaterIsPatchedIntoTheChain) {
  // No "func" exists yet when the chain is emitted, so the address in its call can be filled in
  // only once the label is assembled.
  AddFuncToChain("later", "func");
  EmitGlobalInitChain();
  ADDR24 chain = ChainAddress("later");
  session_.Assemble({"func:: ret"});
  // The ret just assembled is one byte long, so the function starts one byte back from the current
  // address.
  ADDR24 func = Addr24Add(Here(), -1);
  u32 call = Addr24Logical(chain) + static_cast<u32>(ChainOpeningSize());
  EXPECT_EQ(Root(call, 3), ShowBytes({0xCD, static_cast<u8>(Addr24Logical(func)), static_cast<u8>(Addr24Logical(func) >> 8)}));
}

TEST_P(ChainTest, AProgramChainExtendsTheChainTheBiosDefined) {
  gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
  gCompilingBios = 1;
  MakeFuncChain("hooks");
  EmitGlobalInitChain();
  ADDR24 biosInitTail = 0;
  ADDR24 biosTail = 0;
  ChainAddress(kGlobalInitChain, &biosInitTail);
  ADDR24 biosChain = ChainAddress("hooks", &biosTail);
  // The program compile: its chains land at 0x5000, "_GLOBAL_INIT" first.
  gCompilingBios = 0;
  gRootCodeCache->RestartAt(MakeAddr24(0, 0x5000));
  // The chain table starts afresh but the symbol table is kept, so "hooks" is still known as the
  // chain the BIOS defined.
  CreateFuncChainTable();
  MakeFuncChain("hooks");
  EmitGlobalInitChain();
  EXPECT_EQ(ChainAddress("hooks"), biosChain) << "no new definition";
  EXPECT_EQ(Here(), MakeAddr24(0, 0x5000 + 2 * Empty()));
  // Each BIOS tail jumps just past the opening of the program's chain.
  EXPECT_EQ(Root(Addr24Logical(biosInitTail), Quendle() ? 4 : 3), Quendle() ? "C7 03 50 00" : "C3 04 50");
  // The program's "hooks" follows its empty "_GLOBAL_INIT": 0x5000 + 7 + 3 = 0x500A on the
  // Quendle, 0x5000 + 9 + 4 = 0x500D on the Z180. The opening is passed over because the BIOS
  // chain has already pushed the bank, and the one tail that runs pops it once.
  std::string hooks = Quendle() ? "C7 0A 50 00" : "C3 0D 50";
  EXPECT_EQ(Root(Addr24Logical(biosTail), Quendle() ? 4 : 3), hooks);
  EXPECT_EQ(gDiagnostics.head, nullptr);
}

TEST_P(ChainTest, ASecondDefinitionIsADuplicateAndTheFirstStays) {
  MakeFuncChain("once");
  EmitGlobalInitChain();
  ADDR24 first = ChainAddress("once");
  CreateFuncChainTable();
  // With gCompilingBios at 0 for both rounds, the earlier chain is not the BIOS's, so this one is
  // reported and does not extend it.
  MakeFuncChain("once");
  EmitGlobalInitChain();
  EXPECT_EQ(ChainAddress("once"), first);
  EXPECT_NE(gDiagnostics.head, nullptr);
}

// A chain of a root fragment, an extended-memory fragment and a named
// function writes 1, 3 and 2 through DE, and returns with the bank register
// it found.
TEST_P(ChainTest, RunsItsMembersInOrderAndRestoresTheBank) {
  // The first routine is 5 bytes long and is added by its address, 0x1000; "two" is added by name.
  session_.Assemble({"one: ld a, 1", "ld (de), a", "inc de", "ret", "two:: ld a, 2", "ld (de), a", "inc de", "ret"});
  gCurrentCodeCache = gXmemCodeCache;
  // The return has to match the call the chain makes: a long call on the Quendle, a plain call
  // after selecting the page on the Z180.
  session_.Assemble({"ld a, 3", "ld (de), a", "inc de", Quendle() ? "lret" : "ret"});
  gCurrentCodeCache = gRootCodeCache;
  AddSegchainFunction("run", MakeAddr24(0, 0x1000));
  AddSegchainFunction("run", MakeAddr24(0x12, 0xE000));
  AddFuncToChain("run", "two");
  EmitGlobalInitChain();
  ADDR24 chain = ChainAddress("run");
  gRootCodeCache->Flush();
  gXmemCodeCache->Flush();

  Machine m(GetParam());
  m.Load(0x1000, session_.ImageBytes(MakeAddr24(0, 0x1000), Addr24Distance(Here(), MakeAddr24(0, 0x1000))));
  std::vector<u8> xmem = session_.ImageBytes(MakeAddr24(0x12, 0xE000), 6);
  // Loaded by physical address, since the fragment's page is not in the window until the chain
  // selects it.
  m.cpu.LoadPhysical(ImagePhysical(MakeAddr24(0x12, 0xE000)), xmem.data(), xmem.size());
  if (Quendle()) {
    // Any bank but 0x12 would do: the chain switches to 0x12, so finding 0x55 at the end shows
    // that the tail restored it.
    m.cpu.SetXpc(0x55);
  } else {
    m.cpu.Out(SimIoSpace::Internal, 0x3A, 0xE0);  // common area 1 from E000h
    m.cpu.Out(SimIoSpace::Internal, 0x38, 0x44);
  }
  u16 at = static_cast<u16>(Addr24Logical(chain));
  // The bytes are ld de, 0x3000 and a call to the chain; DE is where the members write.
  ASSERT_EQ(m.Run({0x11, 0x00, 0x30, 0xCD, static_cast<u8>(at), static_cast<u8>(at >> 8)}), SimStop::Rst28)
      << std::hex << m.cpu.stopAddress();
  EXPECT_EQ(m.mem(0x3000), 1);
  EXPECT_EQ(m.mem(0x3001), 3);
  EXPECT_EQ(m.mem(0x3002), 2);
  EXPECT_EQ(m.r().sp, kStackTop);
  EXPECT_EQ(m.cpu.WindowPage(), Quendle() ? 0x55 : 0x44);
}

// Calling the BIOS chain runs the BIOS's members, then the program's, and
// returns through the program chain's tail with the bank the BIOS chain saved.
TEST_P(ChainTest, TheExtendedBiosChainRunsBothMemberLists) {
  gLoadFlags = kLoadBoard | kLoadListing | kLoadFlash;
  session_.Assemble({"ld a, 1", "ld (de), a", "inc de", "ret", "ld a, 2", "ld (de), a", "inc de", "ret"});
  gCompilingBios = 1;
  CreateFuncChainTable();
  AddSegchainFunction("hooks", MakeAddr24(0, 0x1000));
  EmitGlobalInitChain();
  ADDR24 biosChain = ChainAddress("hooks");
  gCompilingBios = 0;
  CreateFuncChainTable();
  // The second routine, five bytes past the first. The root cache is not moved here, so the
  // program's chain simply follows the BIOS's code.
  AddSegchainFunction("hooks", MakeAddr24(0, 0x1005));
  EmitGlobalInitChain();

  Machine m(GetParam());
  m.Load(0x1000, session_.ImageBytes(MakeAddr24(0, 0x1000), Addr24Distance(Here(), MakeAddr24(0, 0x1000))));
  if (Quendle()) {
    m.cpu.SetXpc(0x55);
  } else {
    m.cpu.Out(SimIoSpace::Internal, 0x38, 0x44);
  }
  u16 at = static_cast<u16>(Addr24Logical(biosChain));
  ASSERT_EQ(m.Run({0x11, 0x00, 0x30, 0xCD, static_cast<u8>(at), static_cast<u8>(at >> 8)}), SimStop::Rst28);
  EXPECT_EQ(m.mem(0x3000), 1);
  EXPECT_EQ(m.mem(0x3001), 2);
  // Two steps past 0x3000: each member ran exactly once.
  EXPECT_EQ(m.r().de(), 0x3002);
  // Entering the program's chain at its opening would push the bank a second time and leave the
  // stack off.
  EXPECT_EQ(m.r().sp, kStackTop);
  EXPECT_EQ(m.cpu.WindowPage(), Quendle() ? 0x55 : 0x44);
}

INSTANTIATE_TEST_SUITE_P(BothSets, ChainTest, ::testing::Values(CpuKind::Z180, CpuKind::Quendle),
                         [](const ::testing::TestParamInfo<CpuKind>& info) {
                           return std::string(CpuKindName(info.param));
                         });

}  // namespace

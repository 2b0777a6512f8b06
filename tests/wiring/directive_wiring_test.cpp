// Directives of C source carried out by the compiler's own handlers, read
// through the compiler input: origins, the processor pragmas and the pragmas
// that frame a BIOS.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "codegen/asm_session.h"
#include "codegen/compile_modes.h"
#include "codegen/target_cpu.h"
#include "frontend/board_state.h"
#include "driver/compile_entry.h"
#include "driver/compiler_config.h"
#include "frontend/bios_pragmas.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "isa/cpu_kind.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_directive_handlers.h"
#include "compcore/input/seam_line_sources.h"
#include "compcore/symbols/function_records.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "image/emit_cache.h"
#include "image/memory_map.h"
#include "image/origins.h"
#include "asm/asm_tables.h"
#include "isa/decode_tables.h"
#include "support/session_reset.h"
#include "support/xerr.h"
#include "tests/common/test_catalogue.h"

namespace {

// Feeds short programs through the compiler's input and checks what their directives leave behind
// in global state: origins, code and variable caches, processor tables and the BIOS flags.
// Directives are carried out while lines are being read, so the lines that come back are those
// left for the compiler. State lasts from one read to the next within a session, which lets a test
// resume an origin or switch the processor back. Starting a session selects Quendle and the
// compiler's own handlers; tests that depend on other flags set them after that and before
// reading.
class DirectiveWiring : public testing::Test {
 protected:
  DirectiveWiring() : texts_(std::map<int, std::string>{{743, "%.0s%s"}, {809, "%.0s%s"}, {2112, "%s"}, {3037, "%s"}}) {
    libraries_.AddLibrary("lib/default.h", "");
    StartSession();
  }
  // A fresh session with the compiler's own directive handlers.
  void StartSession() {
    BeginAsmSession(CpuKind::Quendle);
    SelectEmitCacheSet();
    gLoadFlags = kLoadListing | kLoadFlash;  // the image's bytes are kept
    SetLibraryServices(&libraries_);
    SetDirectiveHandlers(nullptr);  // the compiler's own
    gMainFileName = "prog.c";
  }
  // Input is ended and the raw pointers to the libraries and the program text are cleared first,
  // because the members they point to die right after this body. The processor is put back since a
  // test may have left the Z180 selected.
  ~DirectiveWiring() override {
    EndProgramInput();
    SetLibraryServices(nullptr);
    SetProgramText(nullptr);
    SetTargetCpu(CpuKind::Quendle);
    TermFunctionRecords();
    ResetCompileSession();
  }

  // The non-empty lines the compiler reads of text (a program, or the BIOS).
  std::vector<std::string> Read(const std::string& text) {
    // The text is kept in a member because the compiler gets a bare pointer to it, which must stay
    // valid after this call returns. Reading runs to the end of the input, so directives on the
    // last lines are carried out even when no line follows them.
    program_ = std::make_unique<MemoryProgramText>(text);
    SetProgramText(program_.get());
    BeginInputCompile();
    std::vector<std::string> lines;
    while (ReadCompilerLine()) lines.emplace_back(gSrcCursor);
    return lines;
  }
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) numbers.push_back(e->number);
    return numbers;
  }
  // FindOrigin answers an unknown name with a negative index, which becomes null here so that a
  // test can assert the origin exists before using it.
  OriginDirective* Named(const char* name) {
    int i = FindOrigin(name);
    return i < 0 ? nullptr : &gOrigins.origins[static_cast<size_t>(i)];
  }
  std::vector<u8> Image(ADDR24 at, int count) {
    std::vector<u8> bytes(static_cast<size_t>(count));
    ReadShadowImage(at, count, bytes.data());
    return bytes;
  }

  ScopedResourceModule texts_;
  MemoryLibraries libraries_;
  std::unique_ptr<MemoryProgramText> program_;
};

TEST_F(DirectiveWiring, OriginsInSourceAreDeclaredAndActivated) {
  EXPECT_EQ(Read("#define SEG 0x10\n"
                 "#define AT(n) (0xE000 + (n))\n"
                 "#rcodorg rootcode 0 0x1000 0x1000 apply\n"
                 "#xcodorg xcode SEG AT(0x100) 0x1000 apply\n"
                 "#rvarorg vars 0 0xDFFF 0x400 apply\n"
                 "#wcodorg wcode 0 0x9000 0x100\n"
                 "int x"),
            std::vector<std::string>{"int x"});
  EXPECT_TRUE(Numbers().empty());
  ASSERT_NE(Named("xcode"), nullptr);
  // AT(0x100) expands to 0xE000 + 0x100 = 0xE100 and SEG to bank 0x10.
  EXPECT_EQ(Named("xcode")->start, MakeAddr24(0x10, 0xE100));  // operands macro-expanded
  EXPECT_EQ(gRootCodeCache->origin, Named("rootcode"));
  EXPECT_EQ(gXmemCodeCache->origin, Named("xcode"));
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x10, 0xE100));
  EXPECT_EQ(gVariableCachePtr->current, MakeAddr24(0, 0xDFFF));
  EXPECT_EQ(gStaticVarsStart, MakeAddr24(0, 0xDFFF));
  EXPECT_EQ(gMemoryMap.codeStart, 0x1000);
  ASSERT_NE(Named("wcode"), nullptr);
  EXPECT_EQ(gWatchCodeCache->origin, nullptr);  // declared, not activated

  // A later line resumes an origin where its code stopped.
  gRootCodeCache->Fill(0, 0x20);
  Read("#rcodorg other 0 0x3000 0x100 apply\n#rcodorg rootcode resume");
  // The fill moved the position 0x20 bytes past 0x1000. Applying "other" in between moves the
  // cache to 0x3000, so the resume has to fetch 0x1020 from what "rootcode" itself remembers.
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x1020));
}

TEST_F(DirectiveWiring, OriginNamesKeepTheirFirst32Bytes) {
  Read("#rcodorg a_long_origin_name_of_forty_bytes_cut_1 0 0x1000 0x100\n"
       "#rcodorg a_long_origin_name_of_forty_bytes_cut_2 0 0x2000 0x100\n"
       "#rcodorg a_long_origin_name_of_forty_bytes_cut_3 apply");
  // The three names differ in their last character, far beyond byte 32, so they are one name here.
  // The second line is therefore a repeated declaration, reported as 2117, and its start of 0x2000
  // is dropped.
  ASSERT_EQ(gOrigins.origins.size(), 1u);
  EXPECT_EQ(gOrigins.origins[0].name, "a_long_origin_name_of_forty_byte");
  EXPECT_EQ(Numbers(), std::vector<int>{2117});
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x1000));  // the third line named the first origin
}

TEST_F(DirectiveWiring, OriginErrorsAreReportedAtTheirLine) {
  Read("int a;\n#rcodorg zz resume\n#rcodorg r 0 0x1000 0x100 junk");
  std::vector<std::pair<int, int>> found;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) found.emplace_back(e->number, e->line);
  EXPECT_EQ(found, (std::vector<std::pair<int, int>>{{2112, 2}, {2115, 3}}));
  ASSERT_NE(gDiagnostics.head, nullptr);
  EXPECT_NE(std::string(gDiagnostics.head->message).find("zz"), std::string::npos);
}

TEST_F(DirectiveWiring, ANameAsOriginOperandStopsTheCompile) {
  // The first operand that is not a number after macro expansion ends the whole read with an
  // exception, after the error has been entered in the diagnostics list.
  EXPECT_THROW(Read("#rcodorg r 0 NOT_A_MACRO 0x100"), xCCErrOvflo);
  EXPECT_EQ(Numbers(), std::vector<int>{427});
  ASSERT_NE(Named("r"), nullptr);  // declared before its operands
  EXPECT_EQ(Named("r")->size, 0u);
}

TEST_F(DirectiveWiring, ABiosWithPointerChecksReservesAPageAtItsFirstXmemOrigin) {
  // The flags must be in place before reading, since the origin lines act on them as they are
  // read.
  gDefaultFuncFlags[0] = 0x08;
  gIncludeBiosFlag = true;
  Read("#pragma CompileBIOS\n"
       "#xcodorg xcode 0x10 0xE010 0x1000 apply\n"
       "#xcodorg more 0x20 0xE010 0x1000 apply");
  // The origin starts at 0xE010, and the reserved page begins at the next multiple of 0x100, which
  // is 0xE100. It takes 0x100 bytes, so the code goes on at 0xE200.
  EXPECT_EQ(gXmemReservedPage, MakeAddr24(0x10, 0xE100));
  EXPECT_EQ(Named("xcode")->current, MakeAddr24(0x10, 0xE200));  // the code goes on after the page
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x20, 0xE010));  // only the first origin reserves it
}

TEST_F(DirectiveWiring, CorgAndDorgPlaceTheCodeAndTheVariables) {
  gLoadFlags = kLoadListing;  // a RAM image: #corg in root sets the RAM segment
  Read("#rcodorg rootcode 0 0x1000 0x1000 apply\n"
       "#rvarorg vars 0 0xDFFF 0x400 apply\n"
       "#corg 0x02 0x1800\n"
       "#dorg 0 0xD000");
  // Both directives are reported and still take effect, as the moved positions below show.
  EXPECT_EQ(Numbers(), (std::vector<int>{2110, 2109}));
  EXPECT_EQ(gCurrentCodeCache, gRootCodeCache);
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0x02, 0x1800));
  EXPECT_EQ(gCfgRams, 0x02);
  EXPECT_EQ(gVariableCachePtr->current, MakeAddr24(0, 0xD000));
  gLoadFlags = kLoadListing | kLoadFlash;  // a flash image keeps it
  // The code position follows the directive to 03:1900 for a flash image as well, while gCfgRams
  // stays at the 0x02 set by the earlier line.
  Read("#corg 0x03 0x1900");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0x03, 0x1900));
  EXPECT_EQ(gCfgRams, 0x02);
}

TEST_F(DirectiveWiring, ProcessorPragmasSwitchTheTablesAndTargetcpu) {
  gCompilingBios = 1;  // the processor macros exist in a BIOS compile
  EXPECT_EQ(Read("#pragma Zilog180\n"
                 "#if TARGETCPU == Z180\n"
                 "z180\n"
                 "#endif\n"
                 "#rcodorg rootcode 0 0x1000 0x1000 apply"),
            (std::vector<std::string>{"z180", "#rcodorg rootcode 0 0x1000 0x1000 apply"}));
  // The processor is held in several places: the target kind, the assembler's instruction table,
  // the decode kind and the length tables. They have to change together, or code would be
  // assembled for one processor and decoded for another.
  EXPECT_EQ(gTargetCpuKind, CpuKind::Z180);
  EXPECT_EQ(CurrentInstructionTable(), &Z180InstructionTable());
  EXPECT_EQ(SelectedDecodeKind(), CpuKind::Z180);
  EXPECT_EQ(&SelectedLengthTables(), &DisasmTablesFor(CpuKind::Z180));
  EXPECT_TRUE(gOrigins.origins.empty());  // not an origin directive for the Z180

  EXPECT_EQ(Read("#pragma Quendle\n#if TARGETCPU == QNK\nquendle\n#endif"), std::vector<std::string>{"quendle"});
  EXPECT_EQ(gTargetCpuKind, CpuKind::Quendle);
  EXPECT_EQ(CurrentInstructionTable(), &QuendleInstructionTable());
  EXPECT_EQ(SelectedDecodeKind(), CpuKind::Quendle);
  EXPECT_STREQ(LookupMacroBody("TARGETCPU"), "QNK");
}

TEST_F(DirectiveWiring, CompileBiosEntersBiosMode) {
  EXPECT_EQ(Read("#pragma CompileBIOS\n#ifdef BIOSCODE\nbios\n#endif"), std::vector<std::string>{"bios"});
  EXPECT_EQ(gBiosCodeMode, 1);
  EXPECT_EQ(gProgramCodeMode, 0);
  EXPECT_TRUE(IsBiosCodeMode());
}

TEST_F(DirectiveWiring, CompileProgramEndsTheBios) {
  const char* bios =
      "#rcodorg rootcode 0 0x1000 0x1000 apply\n"
      "#xcodorg xcode 0x10 0xE000 0x1000 apply\n"
      "#pragma CompileProgram";
  struct Case {
    const char* name;
    i16 compilingBios;
    u8 biosFirst;
    u8 targetless;
    bool ready;  // the BIOS made ready for programs
    std::vector<int> numbers;
  } cases[] = {
      {"program after the BIOS", 1, 0, 0, true, {}},
      {"BIOS compiled first", 1, 1, 0, false, {}},
      {"targetless", 1, 1, 1, true, {3037}},  // the exit routine looked for
      {"not a BIOS", 0, 0, 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row needs its own session, as the rows declare the same origins and leave code and
    // diagnostics behind.
    StartSession();
    // The three flags start at the opposite of what a finished BIOS leaves, so a row that should
    // change nothing is told apart from one that should.
    gBiosReady = 0;
    gTargetNeedsReset = 1;
    gRebuildNeeded = 1;
    gCompilingBios = c.compilingBios;
    gCompileBiosFirst = c.biosFirst;
    gTargetlessCompile = c.targetless;
    Read(bios);
    EXPECT_EQ(Numbers(), c.numbers);
    EXPECT_EQ(gBiosReady, c.ready ? 1 : 0);
    EXPECT_EQ(gRebuildNeeded, c.ready ? 0 : 1);
    // A targetless compile makes the BIOS ready but leaves the reset request standing, as the
    // third row shows: ready is 1, rebuild is 0 and reset stays 1.
    EXPECT_EQ(gTargetNeedsReset, c.ready && !c.targetless ? 0 : 1);
    if (c.compilingBios == 0) {
      EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x1000));  // nothing emitted
      continue;
    }
    // jp 0 at the end of the root code, to be patched to the program.
    EXPECT_EQ(Image(0x1000, 3), (std::vector<u8>{0xC3, 0x00, 0x00}));
    EXPECT_EQ(gBiosExitJump.opcode, 0xC3);
    // The opcode sits at 0x1000, so its operand is at 0x1001 and the root code ends at 0x1003,
    // where program code may start.
    EXPECT_EQ(gBiosExitJump.operandSite, MakeAddr24(0, 0x1001));
    EXPECT_EQ(gBiosCodeEnd, 0x1003u);  // the extended-memory code is still at its start
    EXPECT_EQ(gMemoryMap.codeStart, 0x1003);
  }
}

TEST_F(DirectiveWiring, TheBiosExitJumpGoesIntoRootCodeFromExtendedMemory) {
  gCompilingBios = 1;
  Read("#rcodorg rootcode 0 0x1000 0x1000 apply\n#xcodorg xcode 0x10 0xE000 0x1000 apply");
  // Makes extended memory the current cache with 0x10 bytes of code in it, so that EndBiosSource
  // must switch to the root cache for the jump and back again.
  gCurrentCodeCache = gXmemCodeCache;
  gXmemCodeCache->Fill(0, 0x10);
  EndBiosSource();
  EXPECT_EQ(gCurrentCodeCache, gXmemCodeCache);
  EXPECT_EQ(gBiosExitJump.operandSite, MakeAddr24(0, 0x1001));
  // The position is still 0xE000 + 0x10, so no byte of the jump went into extended memory.
  EXPECT_EQ(gXmemCodeCache->current, MakeAddr24(0x10, 0xE010));
  EXPECT_EQ(gBiosCodeEnd, Addr24ToPhysical(MakeAddr24(0x10, 0xE010)));  // above the root code
}

}  // namespace

// The disassembler's compiler services, the front end's identifier reader and
// the project's macro sink.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "compcore/input/char_class.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/project/project_macro_sink.h"
#include "compcore/project/project_seams.h"
#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "debug/disasm.h"
#include "debug/disasm_compiler_services.h"
#include "image/emit_cache.h"
#include "image/origins.h"
#include "support/session_reset.h"
#include "tests/common/source_line_fixture.h"
#include "tests/wiring/fake_symbol_host.h"

namespace {

// Checks three services that other parts take from the compiler: symbol names and addresses for
// the disassembler, register names and identifiers for the front end, and the macro table as the
// place for a project's defines. Each has its own fixture, which puts the compiler's
// implementation in force by a reset or by passing null. The disassembler tests declare global
// symbols, decode a few bytes and look for the name in the text. The front-end tests set a source
// line and watch how far the cursor moves.
class DisasmServicesWiring : public testing::Test {
 protected:
  DisasmServicesWiring() {
    ResetCompileSession();
    SetSymbolHost(&symbols);
    AllocSymbolTables(400);
    // Addresses are taken into the static variables' origin.
    ParseOriginDirective(4, gVariableCachePtr, "vars 0x00 0xBFFF 0x2000 apply");
  }
  ~DisasmServicesWiring() override { ResetCompileSession(); }
  SymbolEntry* Global(const char* name, ADDR24 address) {
    SymbolEntry* e = DeclareSymbol(name, 0, 2, 0, kSymGlobal, nullptr, 0);
    e->address = address;
    return e;
  }
  // Pads the code with zeros to 8 bytes, so that a decoder reading past a short instruction still
  // stays inside the buffer.
  std::string Decode(std::vector<u8> code) {
    code.resize(8, 0);
    char text[kDisasmTextSize] = {};
    i16 length = 0;
    DisassembleInstruction(0x100, code.data(), &length, text);
    return text;
  }

  FakeSymbolHost symbols;
};

TEST_F(DisasmServicesWiring, TheFirstGlobalSymbolWithTheAddressNamesIt) {
  Global("unplaced", gNoAddress);
  Global("main", 0x1234);
  Global("alias", 0x1234);
  Global("far_fn", MakeAddr24(0x12, 0xE100));
  // "main" and "alias" share the address, and the one declared first is returned. The bank is part
  // of the match, so 13:E100 does not find the symbol at 12:E100.
  EXPECT_STREQ(FirstGlobalSymbolAt(0x1234), "main");
  EXPECT_STREQ(FirstGlobalSymbolAt(MakeAddr24(0x12, 0xE100)), "far_fn");
  EXPECT_EQ(FirstGlobalSymbolAt(MakeAddr24(0x13, 0xE100)), nullptr);
  EXPECT_EQ(FirstGlobalSymbolAt(gNoAddress), nullptr);  // symbols without an address never match
}

TEST_F(DisasmServicesWiring, ResetInstallsTheCompilerServices) {
  Global("main", 0x1234);
  // CD 34 12 is a call with its target stored low byte first, 0x1234, where "main" lies.
  EXPECT_NE(Decode({0xCD, 0x34, 0x12}).find("main"), std::string::npos);
  // With empty services the decoder still works but has no source of names; the reset then brings
  // the compiler's back.
  SetDisasmServices(DisasmServices{});
  EXPECT_EQ(Decode({0xCD, 0x34, 0x12}).find("main"), std::string::npos);
  ResetDisassembler();
  EXPECT_NE(Decode({0xCD, 0x34, 0x12}).find("main"), std::string::npos);
  // A window address lies outside the root data origin: bank 0; the empty
  // directory remaps nothing.
  DisasmServices services = CompilerDisasmServices();
  EXPECT_EQ(services.addressInCurrentOrigin(0xE100), MakeAddr24(0, 0xE100));
  EXPECT_EQ(services.remapXmemAddress(MakeAddr24(0x12, 0xE100)), MakeAddr24(0x12, 0xE100));
}

class FrontEndWiring : public SourceLineTest {
 protected:
  FrontEndWiring() { SetFrontEndServices(nullptr); }
};

TEST_F(FrontEndWiring, RegisterNamesAreTheAssemblers) {
  for (const char* name : {"b", "A", "ix", "IY", "xpc", "af", "eir"}) {
    EXPECT_EQ(FrontEnd().LookupRegisterName(name), 1) << name;
  }
  // Names count in all small or all capital letters, so "ix" and "IY" are registers while the
  // mixed "Ix" is not.
  for (const char* name : {"q", "Ix", "", "hl2"}) EXPECT_EQ(FrontEnd().LookupRegisterName(name), 0) << name;
}

TEST_F(FrontEndWiring, IdentifiersComeFromTheSymbolTablesReader) {
  char name[kMaxIdentifierBytes + 1];
  Line("  count_2+1");
  // Leading blanks are skipped but not counted: the result 7 is the length of "count_2", and the
  // cursor stops at the sign after it.
  EXPECT_EQ(FrontEnd().ReadIdentifier(name), 7);
  EXPECT_STREQ(name, "count_2");
  EXPECT_EQ(*gSrcCursor, '+');
  Line("9lives");
  // An identifier cannot begin with a digit; the reader returns 0 and leaves the cursor where it
  // was.
  EXPECT_EQ(FrontEnd().ReadIdentifier(name), 0);
  EXPECT_EQ(*gSrcCursor, '9');
}

class ProjectMacrosWiring : public testing::Test {
 protected:
  ProjectMacrosWiring() { ResetCompileSession(); }
  ~ProjectMacrosWiring() override { ResetCompileSession(); }
};

TEST_F(ProjectMacrosWiring, ProjectDefinesGoIntoTheMacroTable) {
  EXPECT_EQ(&ProjectMacros(), &CompilerMacroSink());
  std::string text = "BOARD=9 EXTRA";
  // Both views point into a longer string with no terminator after them, so the sink has to go by
  // their lengths; otherwise the name would run on as "BOARD=9 EXTRA".
  ProjectMacros().DefineMacro(std::string_view(text).substr(0, 5), std::string_view(text).substr(6, 1));
  ASSERT_NE(LookupMacroBody("BOARD"), nullptr);
  EXPECT_STREQ(LookupMacroBody("BOARD"), "9");
  ProjectMacros().DefineMacro("EMPTY", "");
  // An empty body differs from no macro at all: a defined macro gives an empty string, an
  // undefined one gives null.
  ASSERT_NE(LookupMacroBody("EMPTY"), nullptr);
  EXPECT_STREQ(LookupMacroBody("EMPTY"), "");
  ProjectMacros().UndefineMacro("BOARD");
  EXPECT_EQ(LookupMacroBody("BOARD"), nullptr);
}

}  // namespace

// The assembler with the compiler's name table: labels, equates and forward
// references go through the symbol tables and the name fixups, and the bytes
// come out as with the in-memory table.
#include <gtest/gtest.h>

#include "codegen/asm_names_compiler.h"
#include "compcore/input/char_class.h"
#include "compcore/driver/compiler_hosts.h"
#include "compcore/input/diagnostics.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "tests/codegen/asm_fixture.h"

namespace {

// An assembly session whose names are the compiler's.
class CompilerNamesSession : public AsmSession {
 public:
  CompilerNamesSession() {
    SetAsmNameTable(nullptr);
    InstallCompilerHosts();
    AllocSymbolTables(400);
    CreateFixupTables();
  }
};

struct NamesCase {
  std::vector<std::string> lines;
  const char* bytes;
  std::vector<int> messages;
};

TEST(CompilerNames, ForwardReferencesAreCompletedThroughTheFixups) {
  const NamesCase cases[] = {
      {{"ld (ix+3),k", "k: equ 5"}, "DD 36 03 05", {}},
      {{"back: nop", "jr back", "jr fwd", "nop", "fwd: nop"}, "00 18 FD 18 01 00 00", {}},
      {{"jp there", "call there", "there: ret"}, "C3 06 10 CD 06 10 C9", {}},
      {{"ld hl,there+1", "ld de,there", "there: nop"}, "21 07 10 11 06 10 00", {}},
      {{"dw w1,w1+2", "w1: equ 100h"}, "00 01 02 01", {}},
      {{"g:: nop", "h: ld a,g&0FFh"}, "00 3E 00", {}},
      {{"n: equ 10", "n: equ 11"}, "", {491}},
      {{"l1: nop", "l1: nop"}, "00 00", {491}},
      // Names are kept whole: these two differ only after 32 characters.
      {{"name_of_more_than_thirty_two_chars_1: nop", "name_of_more_than_thirty_two_chars_2: nop",
        "jr name_of_more_than_thirty_two_chars_1"},
       "00 00 18 FC",
       {}},
  };
  for (const NamesCase& c : cases) {
    std::string shown;
    for (const std::string& l : c.lines) shown += l + " | ";
    CompilerNamesSession session;
    session.Assemble(c.lines);
    EXPECT_EQ(ShowBytes(session.Bytes()), ShowBytes(HexBytes(c.bytes))) << shown;
    EXPECT_EQ(session.Messages(), c.messages) << shown;
    EXPECT_EQ(gDiagnostics.head, nullptr) << shown;
  }
}

TEST(CompilerNames, AGlobalLabelCompletesTheFunctionsReferencesAtItsEnd) {
  CompilerNamesSession session;
  session.Assemble({"jp ahead", "ahead:: nop"});
  EXPECT_EQ(ShowBytes(session.Bytes()), "C3 00 00 00");
  CheckUnresolved(1);
  EXPECT_EQ(ShowBytes(session.Bytes()), "C3 03 10 00");
  EXPECT_EQ(gDiagnostics.head, nullptr);
}

}  // namespace

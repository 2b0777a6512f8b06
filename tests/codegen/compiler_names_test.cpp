// The assembler with the compiler's name table: labels, equates and forward
// references go through the symbol tables and the name fixups, and the bytes
// come out as with the in-memory table.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "asm/asm_expr.h"
#include "asm/prepared_line.h"
#include "codegen/asm_names_compiler.h"
#include "codegen/code_output.h"
#include "driver/compiler_hosts.h"
#include "compcore/input/char_class.h"
#include "compcore/input/diagnostics.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/reserved_words.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "tests/codegen/asm_fixture.h"

namespace {

// An assembly session whose names are the compiler's.
class CompilerNamesSession : public AsmSession {
 public:
  explicit CompilerNamesSession(CpuKind cpu = CpuKind::Quendle) : AsmSession(cpu) {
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

// Structures declared through the tag table, as the declaration compiler
// leaves them: members under their names decorated with the tag's code,
// their offsets in the value field.
class StructNames : public CompilerNamesSession {
 public:
  StructNames() {
    AllocTagTables();
    point_ = Struct("point", 8, {{"x", 0, kTypeInt}, {"y", 2, kTypeInt}, {"z", 4, kTypeLong}});
    line_ = Struct("line", 16, {{"a", 0, point_}, {"b", 8, point_}});
    Object("pt", point_, 0, {}, 0x2000);
    Object("pts", point_, kDeriveArray, {3}, 0x3000);
    Object("ln", line_, 0, {}, 0x5000);
    Object("buf", kTypeChar, kDeriveArray, {10}, 0x4000);
    Object("grid", kTypeInt, kDeriveArray | kDeriveArray << 4, {3, 4}, 0x4100);
    Object("ptr", point_, kDerivePointer, {}, 0x4200);
    Object("names", kTypeChar, kDeriveArray | kDerivePointer << 4, {3}, 0x4300);
    Object("total", kTypeLong, 0, {}, 0x4400);
  }
  ~StructNames() { FreeTagTables(); }

 private:
  struct MemberDecl {
    const char* name;
    i16 offset;
    i32 type;
  };
  static int Struct(const char* tag, i16 size, const std::vector<MemberDecl>& members) {
    int code = DeclareTag(kTagStruct, tag);
    for (const MemberDecl& m : members) {
      char name[40];
      std::snprintf(name, sizeof name, "%s", m.name);
      DecorateLocalName(name, code);
      AddTagMember(code, DeclareSymbol(name, 0, static_cast<i16>(m.type), m.offset, kSymGlobalMember, nullptr, 0));
    }
    SetTagSize(code, size);
    MarkTagComplete(code);
    return code;
  }
  static void Object(const char* name, i32 type, i32 modifiers, const std::vector<i16>& dims, ADDR24 address) {
    SymbolEntry* e = DeclareSymbol(name, modifiers, static_cast<i16>(type), 0, kSymGlobal, dims.data(),
                                   static_cast<u16>(dims.size()));
    e->address = address;
    // The declaration compiler also defines a placed object for the fixups,
    // so the assembler finds it as a label first.
    DefineSymbol(name, address, kFixGlobal);
  }
  int point_ = 0;
  int line_ = 0;
};

TEST(CompilerNames, StructMembersGiveTheirOffsetsAndLengthTheSize) {
  const NamesCase cases[] = {
      {{"ld hl,pt+y"}, "21 02 20", {}},
      {{"ld hl,pt+z+2"}, "21 06 20", {}},
      // A bracket group opens the members and is no operand itself.
      {{"ld hl,[pt]+z"}, "21 04 00", {}},
      {{"ld a,(ix+[pt]+y)"}, "DD 7E 02", {}},
      {{"ld hl,[ln]+b+y"}, "21 0A 00", {}},
      {{"ld hl,ln+b+y"}, "21 0A 50", {}},
      // A tag gives 0 and opens its members.
      {{"ld hl,point+z"}, "21 04 00", {}},
      // @LENGTH: the structure opened, else the symbol found last.
      {{"ld hl,pt+@LENGTH"}, "21 08 20", {}},
      {{"ld hl,pts+@length"}, "21 08 30", {}},
      {{"ld hl,line+@LENGTH"}, "21 10 00", {}},
      {{"ld hl,buf+@LENGTH"}, "21 0A 40", {}},
      {{"ld hl,grid+@LENGTH"}, "21 18 41", {}},
      {{"ld hl,names+@LENGTH"}, "21 06 43", {}},  // three pointers
      {{"ld hl,total+@LENGTH"}, "21 04 44", {}},
      {{"ld hl,[ptr]+y"}, "21 02 00", {}},
      {{"ld hl,@LENGTH"}, "21 00 00", {}},
      // Without a structure a member name is an undefined name.
      {{"ld hl,z"}, "21 00 00", {}},
      {{"ld hl,[buf]+z"}, "21 00 00", {775}},
      {{"ld hl,[nowhere]+1"}, "21 01 00", {775}},
      {{"ld hl,[pt+y"}, "21 02 00", {776}},
  };
  for (const NamesCase& c : cases) {
    StructNames session;
    session.Assemble(c.lines);
    EXPECT_EQ(ShowBytes(session.Bytes()), ShowBytes(HexBytes(c.bytes))) << c.lines[0];
    EXPECT_EQ(session.Messages(), c.messages) << c.lines[0];
  }
}

// Lines that name a label defined after them: which qualify for emitting
// without their text, with the label given.
TEST(CompilerNames, LabelLinesQualifyWithOneReferenceToAnUnknownLabel) {
  struct Case {
    const char* text;
    const char* label;
    bool prepared;
  };
  const Case cases[] = {
      {"jr c, .L__01", ".L__01", true},     {"jr nz, .L__01", ".L__01", true},
      {"ld de, .L__01", ".L__01", true},    {"ld hl, .L__01+2", ".L__01", true},
      {"jp .L__01", ".L__01", false},       // through the branch emitter
      {"call .L__01", ".L__01", false},     {"jr c, .L__01", ".L__02", false},  // not the line's label
      {"add hl, de", ".L__01", false},      {"ld de, .L__01+.L__01", ".L__01", false},
      {"jr c, .known", ".known", false},    // defined: no reference
  };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const Case& c : cases) {
      CompilerNamesSession session(cpu);
      DefineLabel(".known", MakeAddr24(0, 0x1000), false);
      PreparedLabelLine line;
      EXPECT_EQ(PrepareLabelLine(c.text, c.label, &line), c.prepared) << c.text;
      EXPECT_TRUE(session.Messages().empty()) << c.text;
      EXPECT_TRUE(session.Bytes().empty()) << c.text;
    }
  }
}

std::vector<std::string>* gSeenLines = nullptr;

// The same lines given with their labels, each label defined after some code:
// emitted without the text (from the second on) they give the bytes and the
// completed references that assembling the text gives.
TEST(CompilerNames, LabelLinesEmitAsTheirTextAssembles) {
  const char* const formats[] = {"jr c, %s", "jr z, %s", "jr nz, %s", "ld de, %s", "ld hl, %s"};
  const char* const labels[] = {".VKLAB__Kx00000001", ".VKLAB__Kx00000002", ".VKLAB__Kx00000003"};
  using Emit = std::function<void(const char* format, const std::string& label)>;
  const Emit byText = [](const char* format, const std::string& label) { EmitAsmLine(format, label.c_str()); };
  const Emit byLabel = [](const char* format, const std::string& label) { EmitAsmLineToLabel(format, label); };
  for (CpuKind cpu : {CpuKind::Quendle, CpuKind::Z180}) {
    for (const char* format : formats) {
      std::vector<u8> bytes[2];
      std::vector<int> messages[2];
      std::vector<std::string> seen[2];
      for (int way = 0; way < 2; ++way) {
        CompilerNamesSession session(cpu);
        gSeenLines = &seen[way];
        gAsmLineObserver = [](const char* line) { gSeenLines->push_back(line); };
        const Emit& emit = way == 0 ? byText : byLabel;
        int gap = 0;
        for (const char* label : labels) {
          emit(format, label);
          for (int i = 0; i <= gap; ++i) EmitAsmLine("inc hl");
          ++gap;
          DefineLabel(label, CurrentCodeAddress(), false);
        }
        // A label already referenced goes by its text: both references complete.
        EmitAsmLine(format, ".VKLAB__Kx00000004");
        emit(format, ".VKLAB__Kx00000004");
        EmitAsmLine("nop");
        DefineLabel(".VKLAB__Kx00000004", CurrentCodeAddress(), false);
        gAsmLineObserver = nullptr;
        gSeenLines = nullptr;
        bytes[way] = session.Bytes();
        messages[way] = session.Messages();
      }
      EXPECT_EQ(ShowBytes(bytes[1]), ShowBytes(bytes[0])) << format;
      // Both ways show the same lines.
      EXPECT_EQ(seen[1], seen[0]) << format;
      char first[64];
      std::snprintf(first, sizeof first, format, labels[0]);
      ASSERT_FALSE(seen[1].empty()) << format;
      EXPECT_EQ(seen[1][0], first) << format;
      EXPECT_EQ(messages[1], messages[0]) << format;
      EXPECT_TRUE(messages[0].empty()) << format;
    }
  }
}

}  // namespace

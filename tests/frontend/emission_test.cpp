// Far-call stubs, the string pool, internal labels, literal escapes and the
// side tables that a restarted statement puts back.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "codegen/branch_emit.h"
#include "codegen/code_cache_select.h"
#include "codegen/code_output.h"
#include "codegen/statement_restart.h"
#include "codegen/emit_helpers.h"
#include "codegen/far_call_stubs.h"
#include "driver/statement_restart_state.h"
#include "frontend/emission.h"
#include "frontend/front_end_state.h"
#include "frontend/literal_text.h"
#include "frontend/text_helpers.h"
#include "compcore/input/scanner.h"
#include "compcore/symbols/fixups.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// AsmLine appends to lines, addresses and code together, so one index describes the same emitted
// line in all three. Literal bytes go to data without their address, and reserved space leaves no
// trace.
class RecordingTrace : public EmitTrace {
 public:
  void AsmLine(const std::string& text, ADDR24 address, const std::vector<u8>& bytes) override {
    lines.push_back(text);
    addresses.push_back(address);
    code.push_back(Hex(bytes));
  }
  void DataBytes(ADDR24, const std::vector<u8>& bytes) override { data.push_back(Hex(bytes)); }
  void Reserved(ADDR24, int) override {}
  std::vector<std::string> lines;
  std::vector<ADDR24> addresses;
  std::vector<std::string> code;
  std::vector<std::string> data;
};

// The tests call the emission functions directly on a session opened with Begin, instead of
// compiling a source text. The trace is attached after Begin.
class EmissionTest : public FrontEndTest {
 protected:
  EmissionTest() {
    Begin();
    SetEmitTrace(&trace);
  }
  ~EmissionTest() override {
    SetEmitTrace(nullptr);
    // The lines go before the session's reset empties the current line.
    static char empty[1];
    // lines_ is destroyed after this body but before the base class's destructor runs, so the
    // cursor must already point at storage that outlives both. That is why the buffer is static.
    SetCurrentLine(empty);
  }
  // The cursor at the start of a text that lives as long as the test (the
  // session's reset empties the current line).
  void Line(const std::string& text) {
    // Each string sits behind its own pointer because a growing vector would move short strings,
    // whose characters lie inside the object, and leave the cursor dangling.
    lines_.push_back(std::make_unique<std::string>(text));
    SetCurrentLine(lines_.back()->data());
  }
  // Sets the address by hand in page 0x72, so a test has a far target without compiling a function
  // body.
  SymbolEntry* XmemFunction(const char* name, u16 logical) {
    SymbolEntry* e = DeclareSymbol(name, 3, 2, 0, kSymGlobal, nullptr, 0);
    e->address = MakeAddr24(0x72, logical);
    return e;
  }
  RecordingTrace trace;

 private:
  std::vector<std::unique_ptr<std::string>> lines_;
};

// The expected stub takes the near return address off the stack, puts the caller's xpc beneath it
// and pushes it back, then jumps far. "push bc" stores two bytes and "inc sp" drops the one from
// c, so just the xpc byte stays. The target is written in decimal.
std::vector<std::string> StubLines(ADDR24 target) {
  return {"pop de", "ld a,xpc", "ld b, a", "push bc", "inc sp", "push de", "ljp " + std::to_string(target)};
}

TEST_F(EmissionTest, StubsAreEmittedInReverseRequestOrderBackToBack) {
  gNoBouncers = 1;
  SymbolEntry* f = XmemFunction("f", 0xE123);
  SymbolEntry* g = XmemFunction("g", 0xE456);
  // The reference comes before any stub exists, so it gets no address yet.
  ADDR24 f_ref = ReferenceSymbol("f", MakeAddr24(0, 0x0100), kFixGlobal, 0, 0, nullptr);
  EXPECT_EQ(f_ref, gNoAddress);
  FarCallStubQueue().push_back(f);
  FarCallStubQueue().push_back(g);
  ADDR24 start = gRootCodeCache->current;
  EmitFarCallStubs(0);
  // f was queued first and g second, so the lines of g's stub are expected first.
  std::vector<std::string> expected = StubLines(g->address);
  std::vector<std::string> second = StubLines(f->address);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(trace.lines, expected);
  EXPECT_TRUE(FarCallStubQueue().empty());
  EXPECT_EQ(g->thirdAddress, start);
  // A stub has seven lines, 0 to 6, so index 7 is the first line of the second stub, the one for
  // f.
  EXPECT_EQ(f->thirdAddress, trace.addresses[7]);
  // The stub's bytes: pop de = D1.
  EXPECT_EQ(Hex(Bytes(start, 1)), "D1");
}

// An address taken twice before the stubs are written asks for one stub.
TEST_F(EmissionTest, AFunctionAskedForTwiceGetsOneStub) {
  gNoBouncers = 1;
  SymbolEntry* f = XmemFunction("f", 0xE123);
  QueueFarCallStub(f);
  QueueFarCallStub(f);
  EmitFarCallStubs(0);
  EXPECT_EQ(trace.lines, StubLines(f->address));
  EXPECT_TRUE(FarCallStubQueue().empty());
}

TEST_F(EmissionTest, WithoutNoBouncersOnlyTheLiteralsAreWritten) {
  gNoBouncers = 0;
  FarCallStubQueue().push_back(XmemFunction("f", 0xE123));
  PoolStringLiteral("hi");
  EmitFarCallStubs(0);
  EXPECT_TRUE(trace.lines.empty());
  // The request stays queued when stubs are off, while the string pool is written out and emptied
  // all the same.
  EXPECT_EQ(FarCallStubQueue().size(), 1u);
  EXPECT_EQ(trace.data, std::vector<std::string>{"68 69 00"});
  EXPECT_TRUE(gSideTables.stringPool.empty());
}

// Queue and gNoBouncers are set as for a stub that would be written, so the CPU kind alone makes
// the difference.
TEST_F(EmissionTest, TheZ180HasNoStubs) {
  Begin("", CpuKind::Z180);
  SetEmitTrace(&trace);
  gNoBouncers = 1;
  FarCallStubQueue().push_back(XmemFunction("f", 0xE123));
  EmitFarCallStubs(0);
  EXPECT_TRUE(trace.lines.empty());
}

TEST_F(EmissionTest, TheXmemCacheStaysCurrent) {
  PoolStringLiteral("x");
  SelectCodeCache(CurrentXmemAddress());
  EmitFarCallStubs(0);
  // Emission must leave the xmem cache selected, or the code that follows would land elsewhere.
  EXPECT_EQ(gCurrentCodeCache, gXmemCodeCache);
  EXPECT_EQ(trace.data, std::vector<std::string>{"78 00"});
}

TEST_F(EmissionTest, TracedCodeRunsOnPastAPageEndInItsView) {
  // Code keeps its page's view up to the next room check: the line's bytes
  // are read from there, not from the next page's view.
  SelectCodeCache(CurrentXmemAddress());
  // The three-byte load fills 0xEFFE to 0xF000, crossing the page end at 0xF000. The next line
  // must then start at 0xF001, still in page 0x72.
  gXmemCodeCache->RestartAt(MakeAddr24(0x72, 0xEFFE));
  EmitFrontEndAsmLine("ld hl, 0x1234");
  EmitFrontEndAsmLine("inc hl");
  EXPECT_EQ(trace.code, (std::vector<std::string>{"21 34 12", "23"}));
  EXPECT_EQ(trace.addresses[1], MakeAddr24(0x72, 0xF001));
  EXPECT_TRUE(Diagnostics().empty());
}

TEST_F(EmissionTest, WordsGoLowByteFirstAndNoCountEmitsNothing) {
  ADDR24 start = CurrentCodeAddress();
  EmitWord(0x1234);
  const u8 bytes[] = {0xAA, 0xBB};
  EmitRawBytes(bytes, 0);
  EmitRawBytes(bytes, -1);
  // Just the word has moved the address: counts of 0 and -1 emit nothing.
  EXPECT_EQ(CurrentCodeAddress(), Addr24Add(start, 2));
  EmitRawBytes(bytes, 2);
  EXPECT_EQ(Hex(Bytes(start, 4)), "34 12 AA BB");
}

TEST_F(EmissionTest, IdenticalLiteralsShareALabelWhileStringsAreMerged) {
  std::string a = PoolStringLiteral("ab");
  EXPECT_EQ(PoolStringLiteral("ab"), a);
  EXPECT_EQ(a.rfind("__STR__Kx", 0), 0u);
  gMergeStrings = 0;
  EXPECT_NE(PoolStringLiteral("ab"), a);
  // The first two calls share one entry; the call with merging off adds a second under the same
  // text.
  EXPECT_EQ(gSideTables.stringPool.count("ab"), 2u);
}

TEST_F(EmissionTest, InternalLabelsDifferInTheirCounterOnly) {
  std::string first = MakeInternalLabel(".VKLAB");
  std::string second = MakeInternalLabel(".VKLAB");
  // 18 is 6 characters of prefix, 4 of "__Kx" and 8 hexadecimal digits, so the counter starts at
  // index 10.
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first.substr(0, 10), ".VKLAB__Kx");
  EXPECT_EQ(std::stoul(second.substr(10), nullptr, 16), std::stoul(first.substr(10), nullptr, 16) + 1);
  // A long prefix is cut; the counter's digits stay.
  std::string longer = MakeInternalLabel("a_prefix_much_longer_than_twenty_characters");
  // The prefix is cut to 20 characters, which with 4 and 8 more gives 32.
  EXPECT_EQ(longer.size(), 32u);
  EXPECT_EQ(longer.substr(20, 4), "__Kx");
  EXPECT_EQ(std::stoul(longer.substr(24), nullptr, 16), std::stoul(second.substr(10), nullptr, 16) + 1);
  // The counter reads as printf's %08X would show it, letters included.
  unsigned long counter = std::stoul(longer.substr(24), nullptr, 16);
  // Forty consecutive values take the last digit through all sixteen forms, so A to F occur
  // wherever the counter stands.
  for (int i = 0; i < 40; ++i) {
    char expected[40];
    std::snprintf(expected, sizeof expected, ".L__Kx%08lX", ++counter);
    EXPECT_EQ(MakeInternalLabel(".L"), expected);
  }
}

TEST_F(EmissionTest, EscapesOfLiterals) {
  // An octal escape ends after three digits or at a digit that is not octal;
  // a hexadecimal one takes every hexadecimal digit (its low byte kept).
  struct Case {
    const char* text;
    i16 value;
    const char* rest;  // the text after the escape
    int message;
  } cases[] = {
      {"\\x41", 0x41, "", 0},     {"\\B1010", 10, "", 0},  {"\\b", 8, "", 0},
      {"\\e", 'e', "", 0},        {"\\1234", 0123, "4", 0}, {"\\0002", 0, "2", 0},
      {"\\18", 1, "8", 0},        {"\\0777", 077, "7", 0},  {"\\x0041z", 0x41, "z", 0},
      {"\\x4g", 4, "g", 0},       {"\\x1FF", 0xFF, "", 0},  {"\\n", 10, "", 0},
      {"\\\\", '\\', "", 0},     {"\\x", 0, "", kMsgHexEscapeDigit},
      {"\\B2", 0, "2", kMsgBinaryEscapeDigit},                {"\\8", 8, "", kMsgOctalDigit},
  };
  // Line must follow Begin, since a session's reset empties the current line. For "\1234" the
  // escape takes 123 octal, which is 83, and leaves "4"; for "\x1FF" it takes all three digits and
  // keeps 0xFF.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Begin();
    Line(c.text);
    EXPECT_EQ(ReadLiteralChar(), c.value);
    EXPECT_STREQ(gSrcCursor, c.rest);
    EXPECT_EQ(Numbers(), c.message == 0 ? std::vector<int>{} : std::vector<int>{c.message});
  }
}

TEST_F(EmissionTest, ALongStringIsCutWithAWarning) {
  Line(std::string(300, 'a') + "\"");
  std::string text;
  // A limit of 256 keeps 255 characters. The excess and the closing quote are still consumed, so
  // the cursor ends at the terminating zero.
  ReadStringBody(&text, 256, '"');
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(Numbers(), std::vector<int>{kMsgLiteralTooLong});
  EXPECT_EQ(*gSrcCursor, 0);
}

TEST_F(EmissionTest, TheCostatementTableStopsAtItsCapacity) {
  for (int i = 0; i < kMaxCostateEntries; ++i) ASSERT_TRUE(AddCostateEntry({static_cast<ADDR24>(i), 0}));
  // An entry past the capacity is refused with false and the table keeps its size.
  EXPECT_FALSE(AddCostateEntry({0x1234, 2}));
  EXPECT_EQ(gSideTables.costates.size(), static_cast<size_t>(kMaxCostateEntries));
}

TEST_F(EmissionTest, ARestartedStatementPutsTheSideTablesBack) {
  RegisterStatementRestartState();
  PoolStringLiteral("kept");
  // Whatever is added after this save must vanish on restart, while "kept", pooled before it, must
  // survive.
  SaveFunctionState(0);
  PoolStringLiteral("abandoned");
  AddCostateEntry({0x1000, 0});
  // The null entry is a mere placeholder: the restart removes it before anything here could read
  // it.
  FarCallStubQueue().push_back(nullptr);
  RestartFunction();
  EXPECT_EQ(gSideTables.stringPool.size(), 1u);
  EXPECT_EQ(gSideTables.stringPool.count("kept"), 1u);
  EXPECT_TRUE(gSideTables.costates.empty());
  EXPECT_TRUE(FarCallStubQueue().empty());
}

// Blanks after the skipped run are passed as well. A digit continues a name, as in "name2", but
// cannot start one, so "2" counts as a run of other characters.
TEST_F(EmissionTest, SkipIdentifierPassesANameOrARunOfOtherCharacters) {
  Line("name2 +-* next");
  SkipIdentifier();
  EXPECT_STREQ(gSrcCursor, "+-* next");
  SkipIdentifier();
  EXPECT_STREQ(gSrcCursor, "next");
  Line("2 x");
  SkipIdentifier();
  EXPECT_STREQ(gSrcCursor, "x");
}

}  // namespace

// Origin directives: declarations, references, following origins,
// activation for the caches, and the overlap check.
#include "image/origins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codegen/asm_session.h"
#include "compcore/input/diagnostics.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "isa/cpu_kind.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"

namespace {

// Each test starts from a new Quendle session with its cache set selected and no diagnostics, and
// TearDown resets the session because origins, caches and diagnostics are all global. Within one
// test the declared origins accumulate, so the order of the directives is part of what is tested.
class OriginsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BeginAsmSession(CpuKind::Quendle);
    SelectEmitCacheSet();
    ClearDiagnostics();
  }
  void TearDown() override { ResetCompileSession(); }

  // The number is the origin kind that goes with the cache: 1 for root code, 2 for extended-memory
  // code, and 4 where a test passes the variable cache. HighestUsedAddress takes the same numbers.
  void Root(const char* rest) { ParseOriginDirective(1, gRootCodeCache, rest); }
  void Xmem(const char* rest) { ParseOriginDirective(2, gXmemCodeCache, rest); }
  // The directives report through the compiler's diagnostics.
  std::vector<int> Messages() {
    std::vector<int> n;
    // Walks the linked list from its head, so a test can compare the exact sequence of message
    // numbers and not just their presence.
    for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next) n.push_back(e->number);
    return n;
  }
  // The name must already be declared: FindOrigin gives -1 for an unknown one, and the cast would
  // turn that into a huge index.
  OriginDirective& Named(const char* name) { return gOrigins.origins[static_cast<size_t>(FindOrigin(name))]; }

  // No message texts are supplied, since these tests compare numbers alone.
  ScopedResourceModule texts_{std::map<int, std::string>{}};
};

TEST_F(OriginsTest, DeclarationFieldsAndFollowingOrigins) {
  Xmem("code1 0x10 0xE000 0x1000");
  Xmem("code2 0x11 0xE000 0x1000 follows code1 splitbin ispace");
  EXPECT_TRUE(Messages().empty());
  OriginDirective& c1 = Named("code1");
  OriginDirective& c2 = Named("code2");
  EXPECT_EQ(c1.start, MakeAddr24(0x10, 0xE000));
  EXPECT_EQ(c1.size, 0x1000u);
  EXPECT_EQ(c1.kind, 2);
  EXPECT_EQ(c1.FollowingOrigin(), &c2);
  EXPECT_EQ(c2.splitbin, 1);
  EXPECT_EQ(c2.space, 1);
  EXPECT_EQ(gOrigins.splitbinCount, 1);
  // An origin can have one follower. code2 already follows code1, so this second claim is reported
  // as 2127.
  Xmem("code3 0x12 0xE000 0x1000 follows code1");
  EXPECT_EQ(Messages(), std::vector<int>{2127});
}

TEST_F(OriginsTest, ResumeContinuesWhereTheCodeStopped) {
  Root("rootcode 0x00 0x0000 0x6000 apply");
  gRootCodeCache->Fill(0, 0x20);
  Root("other 0x00 0x7000 0x100 apply");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x7000));
  // Resume returns to the place where the origin was left: 0x20 bytes were filled from 0x0000, so
  // code goes on at 0x0020 although another origin was active in between.
  Root("rootcode resume");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x0020));
  gRootCodeCache->Fill(0, 0x10);
  Root("other resume");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x7000));
  // Apply, unlike resume, goes back to the declared start, even though 0x30 bytes have been filled
  // here by now.
  Root("rootcode apply");
  EXPECT_EQ(gRootCodeCache->current, MakeAddr24(0, 0x0000));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(OriginsTest, ConstantsWrapIn64BitsWithoutOverflow) {
  // -MIN % -1 is 0; MIN / -1 wraps to MIN; the product and sum wrap past 2^63.
  Root("w -0x8000000000000000%-1 0x8000000000000000/-1+0x1234 0x4000000000000000*4+0x7FFFFFFFFFFFFFFF+0x11");
  // Only the low bits of the wrapped results reach the fields: the start is MIN + 0x1234, which
  // leaves 0x1234, and the size is 2^63 + 0x10, which leaves 0x10.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Named("w").start, MakeAddr24(0, 0x1234));
  EXPECT_EQ(Named("w").size, 0x10u);
  // Shift counts wrap at 64: 1<<64 is 1, giving bank 1, and 1<<65 is 2, giving 0x2000 - 2 =
  // 0x1FFE.
  Root("s 1<<64 0x2000-(1<<65) 0x10");
  EXPECT_EQ(Named("s").start, MakeAddr24(1, 0x1FFE));
}

TEST_F(OriginsTest, DirectiveErrors) {
  struct Case {
    const char* line;
    std::vector<int> messages;
  };
  // The rows run in order in one session. Diagnostics are cleared between them but origins are
  // not, so the second declaration of a is a duplicate (2117), and stopping a, declared but never
  // applied, gives 2116.
  const Case cases[] = {
      {"", {2119}},
      {"zz resume", {2112}},
      {"a 0 0x100 0x10", {}},
      {"a 0 0x100 0x10", {2117}},
      {"a stop", {2116}},
      {"b 0 0x200 0x10 trailing", {2115}},
      {"c 0 0x300 0", {2126}},
      {"d 0 0x400 0xFFFFF", {2114}},
      {"e 0 0x500 0x10 follows", {2113}},
      {"f 0 0x600 0x10 follows nothere", {2112}},
  };
  for (const Case& c : cases) {
    ClearDiagnostics();
    ParseOriginDirective(4, gVariableCachePtr, c.line);
    EXPECT_EQ(Messages(), c.messages) << c.line;
  }
  ClearDiagnostics();
  ParseOriginDirective(4, gVariableCachePtr, "g 0 0x700 0x10 debug");
  EXPECT_EQ(Messages(), std::vector<int>{2111});
  EXPECT_NE(FindOrigin("c"), -1);  // declared despite its size
}

TEST_F(OriginsTest, DebugAndNodebugOriginsGetCachesOfTheirOwn) {
  Xmem("dbg 0x20 0xE000 0x1000 debug");
  Xmem("nodbg 0x21 0xE000 0x1000 nodebug");
  // Asserted first, because two null pointers would satisfy the comparisons below.
  ASSERT_TRUE(DriverCaches().debugXmem);
  ASSERT_TRUE(DriverCaches().nodebugXmem);
  // The directive was given gXmemCodeCache, yet the debug option moves the origin to a separate
  // cache.
  EXPECT_EQ(Named("dbg").cache, DriverCaches().debugXmem.get());
  EXPECT_EQ(Named("nodbg").cache, DriverCaches().nodebugXmem.get());
  EXPECT_EQ(Named("dbg").debugMode, 1);
  EXPECT_EQ(Named("nodbg").debugMode, 2);
}

TEST_F(OriginsTest, HighestUsedAddressOverOriginsOfAKind) {
  Xmem("x1 0x10 0xE000 0x1000 apply");
  gXmemCodeCache->Fill(0, 0x10);
  Xmem("x2 0x08 0xE000 0x1000 apply");
  gXmemCodeCache->Fill(0, 0x20);
  Root("r 0 0x1000 0x1000 apply");
  gRootCodeCache->Fill(0, 4);
  // The result is the address just past the last byte used. x1 ends at 0x10:E010 and x2 at
  // 0x08:E020; x1 wins by its higher bank, although x2 was filled later and with more bytes.
  EXPECT_EQ(HighestUsedAddress(2), MakeAddr24(0x10, 0xE010));
  EXPECT_EQ(HighestUsedAddress(1), MakeAddr24(0, 0x1004));
  EXPECT_EQ(HighestCodeAddress(), MakeAddr24(0x10, 0xE010));
}

// Declares the lines as root origins in a new session, so each call can use the names a and b
// again, then returns the texts of the overlap check. The caller must have installed a text for
// message 2121.
std::vector<std::string> Overlaps(const std::vector<std::string>& lines) {
  BeginAsmSession(CpuKind::Quendle);
  SelectEmitCacheSet();
  for (const std::string& l : lines) ParseOriginDirective(1, gRootCodeCache, l.c_str());
  // Reset after the declarations, so that the collected reports come from the overlap check alone.
  ResetAsmReports();
  OriginCollision collision(gOrigins.origins);
  collision.CheckOriginOverlaps();
  std::vector<std::string> found;
  for (const AsmDiagnostic& d : CollectedAsmDiagnostics()) {
    EXPECT_EQ(d.number, 2121);
    found.push_back(d.text);
  }
  return found;
}

TEST(OriginOverlaps, ReportedInTheClassOfTheLaterOriginsSpace) {
  ScopedResourceModule texts(std::map<int, std::string>{{2121, "%s/%s/%s/%05X"}});
  using V = std::vector<std::string>;
  EXPECT_EQ(Overlaps({"a 0 0x0000 0x100", "b 0 0x0080 0x100"}), (V{"a/b/logical/00080", "a/b/physical/00080"}));
  EXPECT_EQ(Overlaps({"a 0 0x0000 0x100", "b 0 0x00FF 0x100"}), V{});
  // The order of declaration matters: a plain origin followed by an ispace one is reported, while
  // an ispace origin followed by a plain one is not.
  EXPECT_EQ(Overlaps({"a 0 0x0000 0x100", "b 0 0x0080 0x100 ispace"}), (V{"a/b/logical/00080", "a/b/physical/00080"}));
  EXPECT_EQ(Overlaps({"a 0 0x0000 0x100 ispace", "b 0 0x0080 0x100"}), V{});
  EXPECT_EQ(Overlaps({"a 0 0x0000 0x100 ispace", "b 0 0x0080 0x100 dspace"}), V{});
  // Extended-memory regions are compared by physical address only.
  EXPECT_EQ(Overlaps({"a 0x10 0xE000 0x100", "b 0x10 0xE080 0x100"}), (V{"a/b/physical/1E080"}));
  // The widest region so far stays the reference.
  EXPECT_EQ(Overlaps({"a 0 0x0000 0x1000", "b 0 0x0100 0x10", "c 0 0x0200 0x10"}),
            (V{"a/b/logical/00100", "a/c/logical/00200", "a/b/physical/00100", "a/c/physical/00200"}));
  // There is no fixture here to clear the global origins.
  ResetOrigins();
}

TEST(OriginOverlaps, ReportedAtTheDeclarationOfTheLaterOrigin) {
  ScopedResourceModule texts(std::map<int, std::string>{{2121, "%s/%s/%s/%05X"}});
  BeginAsmSession(CpuKind::Quendle);
  SelectEmitCacheSet();
  SetDiagnosticFile("prog.c", 1);
  int line = 10;
  for (const char* text : {"a 0 0x0000 0x100", "far 0 0x4000 0x100", "b 0 0x0080 0x100"}) {
    gAsmSource.line = ++line;
    ParseOriginDirective(1, gRootCodeCache, text);
  }
  gAsmSource = AsmSourcePosition{};
  ResetAsmReports();
  OriginCollision collision(gOrigins.origins);
  collision.CheckOriginOverlaps();
  // One logical and one physical report; without this count the loop below would pass on an empty
  // list.
  ASSERT_EQ(CollectedAsmDiagnostics().size(), 2u);
  for (const AsmDiagnostic& d : CollectedAsmDiagnostics()) {
    EXPECT_EQ(d.file, "prog.c");
    EXPECT_EQ(d.line, 13);
  }
  ResetCompileSession();
}

}  // namespace

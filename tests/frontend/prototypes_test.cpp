// Prototypes of function declarations and definitions: a list that differs
// from the prototype before it, void among other parameters, and the pool's
// room.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/call_prototypes.h"
#include "frontend/type_compare.h"
#include "resources/message_names.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

class PrototypesTest : public FrontEndTest {
 protected:
  std::vector<std::string> Run(const std::string& text, i16 checks) {
    Begin(text);
    gCfgTcprot = checks;
    session->Run();
    return Diagnostics();
  }
  // Each parameter's size class, type and indirection.
  static std::vector<std::string> Records(const Prototype& p) {
    std::vector<std::string> records;
    for (const PrototypeParameter& e : p.parameters) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X %02X %02X", e.sizeClass, e.type, static_cast<unsigned>(e.indirection));
      records.push_back(text);
    }
    return records;
  }
};

TEST_F(PrototypesTest, VoidAmongOtherParametersIsWarnedWithChecksOn) {
  const std::string warning = std::to_string(kMsgVoidWithOtherParameters);
  struct Case {
    const char* text;
    i16 checks;
    std::vector<std::string> expected;
  } cases[] = {
      {"int g(void);", 1, {}},
      {"int h(void, int);", 1, {"1:17:" + warning}},
      {"int k(int a, void);", 1, {"1:19:" + warning}},
      {"int h(void, int);", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Run(c.text, c.checks), c.expected);
  }
}

// One record a parameter: its size class, type and indirection; whether the
// list ends in "..." is kept beside them.
TEST_F(PrototypesTest, RecordsGiveSizeClassTypeAndIndirection) {
  const std::vector<std::string> four = {"02 01 00", "04 04 00", "FD 07 00", "02 01 02"};
  struct Case {
    const char* text;
    std::vector<std::string> records;
    bool variadic;
  } cases[] = {
      {"int f(char c, long l, float x, char *p);", four, false},
      {"int f(char c, long l, float x, char *p, ...);", four, true},
      {"int f(unsigned u, unsigned long ul, long *lp, char **pp);", {"02 03 00", "04 05 00", "02 04 02", "02 01 22"},
       false},
      {"int f(void);", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(Run(c.text, 1).empty());
    Prototype p;
    ASSERT_TRUE(ReadPrototype(Global("f"), &p)) << "a prototype is recorded, also for (void)";
    EXPECT_EQ(Records(p), c.records);
    EXPECT_EQ(p.variadic, c.variadic);
  }
}

// A pointer to a function keeps the function's parameter list with its
// symbol (through a typedef too): an array or a function parameter is a
// pointer, void alone names none, and a list without types gives no list.
TEST_F(PrototypesTest, APointerToAFunctionKeepsItsParameterList) {
  struct Case {
    const char* text;
    bool kept;
    std::vector<std::string> records;
    bool variadic;
  } cases[] = {
      {"long (*f)(long, int);", true, {"04 04 00", "02 02 00"}, false},
      {"int (*f[3])(char c, float x, ...);", true, {"02 01 00", "FD 07 00"}, true},
      {"typedef int (*T)(char *s, int a[4]);\nT f;", true, {"02 01 02", "02 02 02"}, false},
      {"int (*f)(int g(long), void (*h)(void));", true, {"02 02 32", "02 0C 32"}, false},
      {"int (*f)(void);", true, {}, false},
      {"int (*f)();", false, {}, false},
      {"int (*f)(a, b);", false, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(Run(c.text, 1).empty());
    ASSERT_NE(Global("f"), nullptr);
    Prototype p;
    ASSERT_EQ(ReadCalleePrototype(Global("f")->calleePrototype, &p), c.kept);
    EXPECT_EQ(Records(p), c.records);
    EXPECT_EQ(p.variadic, c.variadic);
  }
}

TEST_F(PrototypesTest, ADefinitionMeetsItsPrototype) {
  EXPECT_EQ(Run("int f(int, int);\nint f(long a, int b) { return b; }", 0),
            std::vector<std::string>{"2:21:" + std::to_string(kMsgPrototypeParameterDiffers)});
  EXPECT_TRUE(Run("int f(int, char *);\nint f(int a, char *p) { return a; }", 0).empty());
}

TEST_F(PrototypesTest, AFullPoolEndsTheCompile) {
  Begin("int f(int a);\nint after;\n");
  gCfgTcprot = 0;
  // Prototypes of 99 parameters take 100 records each, one without any a
  // single record: the pool is filled to its last record.
  Prototype big;
  big.parameters.resize(99);
  int names = 0;
  while (RecordPrototype(("p" + std::to_string(names)).c_str(), big)) ++names;
  EXPECT_EQ(names, static_cast<int>((PrototypePoolRecords() - 1) / 100));
  while (RecordPrototype(("p" + std::to_string(names)).c_str(), Prototype{})) ++names;
  session->Run();
  // f finds no room and the compile ends there.
  EXPECT_EQ(Diagnostics(), std::vector<std::string>{"1:13:" + std::to_string(kMsgPrototypePoolFull)});
  EXPECT_EQ(Global("after"), nullptr);
}

}  // namespace

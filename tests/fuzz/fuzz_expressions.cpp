// Random expressions over declared variables of every type class, compiled
// inside a function through the unit compile loop. The bytes drive a small
// generator (operators, operands, casts, calls, subscripts, members,
// assignments), so most inputs are well-formed and reach the code
// generator; the first byte picks the processor, and a statement may also
// take the rest of the bytes as raw text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/unit_compile_session.h"
#include "platform/resource_module.h"
#include "support/kx_string.h"

namespace {

// Every global name used in the tables below is declared here; li, lc, ll and lf are locals opened
// in main by the entry point. A table entry whose name is declared in neither place would turn
// each expression that picks it into an undeclared-name error.
const char kPrelude[] =
    "struct s { int a; char b; long c; float d; };\n"
    "char c; int i; unsigned u; long l; unsigned long ul; float f;\n"
    "int *p; char *cp; long *lp; int arr[4]; char text[6]; struct s st; struct s *sp; struct s sa[2];\n"
    "int (*fp)(int);\n"
    "int fn(int x) { return x + 1; }\n"
    "long lfn(long x, char y) { return x - y; }\n"
    "struct s sfn(struct s v) { return v; }\n";

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  // Gives 0 once the input is used up, so generation can go on past the end and every later pick
  // takes entry 0.
  unsigned Next() { return empty() ? 0 : data_[at_++]; }
  // n must not be 0. The remainder folds a byte onto the choices: 25 with n = 14 gives 11.
  unsigned Pick(unsigned n) { return Next() % n; }
  // Moves at_ to the end, so empty() holds afterwards and the statement loop of the entry point
  // stops after the raw text.
  std::string Rest() {
    std::string s(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
    at_ = size_;
    return s;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const char* const kScalars[] = {"c", "i", "u", "l", "ul", "f", "li", "lc", "ll", "lf", "st.a", "st.b", "st.c",
                                "st.d", "sp->a", "sp->c", "sa[1].b", "*p", "*cp", "*lp", "arr[2]", "text[1]"};
const char* const kPointers[] = {"p", "cp", "lp", "arr", "text", "sp", "sa", "&i", "&st", "\"ab\""};
// Only modifiable scalars belong here, since entries are assigned to, incremented and decremented;
// whole arrays such as arr would be rejected by C.
const char* const kLvalues[] = {"c", "i", "u", "l", "ul", "f", "li", "lc", "ll", "lf", "*p", "*cp", "arr[1]",
                                "st.a", "st.b", "sp->c", "sa[0].d", "text[3]"};
const char* const kBinary[] = {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "&&", "||",
                               "==", "!=", "<", ">", "<=", ">="};
const char* const kAssign[] = {"=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "|=", "^="};
const char* const kCasts[] = {"(char)", "(int)", "(unsigned)", "(long)", "(unsigned long)", "(float)",
                              "(char *)", "(int *)", "(long)(char)"};
const char* const kConstants[] = {"0", "1", "-1", "0x7FFF", "0x8000", "0xFFFF", "65536L", "0x7FFFFFFFL",
                                  "2.5", "'a'", "255", "3"};

template <size_t N>
const char* PickOf(Bytes& b, const char* const (&list)[N]) {
  return list[b.Pick(N)];
}

// Each level of nesting spends one unit of depth, which bounds the text: at depth 4, nothing but
// conditionals gives at most 3 * 3 * 3 * 3 = 81 leaves.
std::string Expression(Bytes& b, int depth) {
  // With no bytes left, both picks give 0 and the leaf is the constant "0", so open operands still
  // close properly.
  if (depth <= 0 || b.empty()) return b.Pick(2) != 0 ? PickOf(b, kScalars) : PickOf(b, kConstants);
  switch (b.Pick(14)) {
    case 0: return PickOf(b, kScalars);
    case 1: return PickOf(b, kConstants);
    // The parentheses keep the generated grouping; without them the precedence of a surrounding
    // operator could regroup the operands.
    case 2: return "(" + Expression(b, depth - 1) + " " + PickOf(b, kBinary) + " " + Expression(b, depth - 1) + ")";
    case 3: return std::string(b.Pick(2) != 0 ? "-" : (b.Pick(2) != 0 ? "~" : "!")) + Expression(b, depth - 1);
    case 4: return std::string(PickOf(b, kCasts)) + Expression(b, depth - 1);
    case 5: return "(" + Expression(b, depth - 1) + " ? " + Expression(b, depth - 1) + " : " + Expression(b, depth - 1) + ")";
    case 6: return "(" + std::string(PickOf(b, kLvalues)) + " " + PickOf(b, kAssign) + " " + Expression(b, depth - 1) + ")";
    case 7: {
      const char* const kSteps[] = {"++", "--"};
      // The target is taken in its own statement, before the side and the operator. Bytes 1, 0, 1
      // after the case byte give "i", postfix and "--", so "i--".
      std::string target = PickOf(b, kLvalues);
      return b.Pick(2) != 0 ? kSteps[b.Pick(2)] + target : target + kSteps[b.Pick(2)];
    }
    case 8: return "fn(" + Expression(b, depth - 1) + ")";
    case 9: return "lfn(" + Expression(b, depth - 1) + ", " + Expression(b, depth - 1) + ")";
    case 10: return std::string(PickOf(b, kPointers)) + "[" + Expression(b, depth - 1) + "]";
    case 11: return "(" + std::string(PickOf(b, kPointers)) + (b.Pick(2) != 0 ? " + " : " - ") + Expression(b, depth - 1) + ")";
    case 12: return "sizeof(" + Expression(b, depth - 1) + ")";
    default: return "(*fp)(" + Expression(b, depth - 1) + ")";
  }
}

// Values 6 and 7 both fall to the default, so a plain expression statement is twice as likely as
// each other form.
std::string Statement(Bytes& b) {
  switch (b.Pick(8)) {
    case 0: return "st = sfn(*sp);";
    case 1: return "p = &arr[" + Expression(b, 2) + "]; cp = (char *)p + 1;";
    case 2: return "if (" + Expression(b, 3) + ") i = 1; else i = 2;";
    case 3: return "while (" + Expression(b, 2) + ") break;";
    case 4: return "fp = fn;";
    case 5: return b.Rest();
    default: return Expression(b, 4) + ";";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The comma expression runs KxStringInit once per process, at the first non-empty input.
  static const bool kStrings = (KxStringInit(), true);
  (void)kStrings;
  static TableResourceModule texts;
  gResModule = &texts;
  CpuKind cpu = (data[0] & 1) != 0 ? CpuKind::Z180 : CpuKind::Quendle;
  Bytes bytes(data + 1, size - 1);
  std::string text = kPrelude;
  text += "main()\n{\n  int li; char lc; long ll; float lf;\n";
  // Stops at eight statements or at the end of the bytes. Every statement uses at least the byte
  // that picks its form.
  for (int n = 0; n < 8 && !bytes.empty(); ++n) text += "  " + Statement(bytes) + "\n";
  text += "}\n";
  {
    UnitCompileSession session(cpu, "fuzz.c", text);
    session.Run();
  }
  gResModule = nullptr;
  return 0;
}

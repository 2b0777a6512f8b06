// vekstage addr FILE: evaluates target-address conversions, one a line:
//   phys BANK:LOGICAL        physical address
//   addr PHYSICAL            window address of a physical address
//   add BANK:LOGICAL N       address moved by N bytes (N decimal, may be negative)
//   distance A B | equal A B | less A B
// Numbers are hexadecimal except N. '#' starts a comment.
#include <charconv>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/addr24.h"
#include "tools/vekstage/stage_command.h"

namespace {

// Takes the minus sign off by hand and reads the rest as unsigned, so a second sign fails. The
// whole text must be used up and the magnitude must fit 32 bits; on failure *value keeps its old
// content.
bool ParseNumber(const std::string& text, int base, long long* value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  bool negative = begin != end && *begin == '-';
  if (negative) ++begin;
  unsigned long long magnitude = 0;
  auto [stop, ec] = std::from_chars(begin, end, magnitude, base);
  if (ec != std::errc() || stop != end || magnitude > 0xFFFFFFFFull) return false;
  *value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}

// Splits at the first colon; a second one stays in the logical part and makes ParseNumber fail.
// The ranges are checked while the values are still signed and wide, because the casts to u32
// would turn -1 into a huge number.
bool ParseAddr(const std::string& text, ADDR24* a) {
  size_t colon = text.find(':');
  long long bank = 0;
  long long logical = 0;
  if (colon == std::string::npos) return false;
  if (!ParseNumber(text.substr(0, colon), 16, &bank) || !ParseNumber(text.substr(colon + 1), 16, &logical) ||
      bank < 0 || bank > 0xFF || logical < 0 || logical > 0xFFFF)
    return false;
  *a = MakeAddr24(static_cast<u32>(bank), static_cast<u32>(logical));
  return true;
}

// Writes the BANK:LOGICAL form that ParseAddr reads, so a result such as 0E:E000 can be used as an
// operand again.
std::string Show(ADDR24 a) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X:%04X", Addr24Bank(a), Addr24Logical(a));
  return text;
}

// Evaluates one line; returns the result text or an empty text on bad input.
std::string Evaluate(const std::vector<std::string>& w) {
  // The caller must pass at least one word, since w[0] is read unchecked.
  ADDR24 a = 0;
  ADDR24 b = 0;
  long long n = 0;
  const std::string& op = w[0];
  if (op == "phys" && w.size() == 2 && ParseAddr(w[1], &a)) {
    char text[16];
    std::snprintf(text, sizeof text, "%05X", Addr24ToPhysical(a));
    return text;
  }
  if (op == "addr" && w.size() == 2 && ParseNumber(w[1], 16, &n) && n >= 0) return Show(PhysicalToAddr24(static_cast<u32>(n)));
  if (op == "add" && w.size() == 3 && ParseAddr(w[1], &a) && ParseNumber(w[2], 10, &n))
    return Show(Addr24Add(a, static_cast<i32>(n)));
  // The operations on two addresses share this parsing; an unknown one falls through to the empty
  // result.
  if (w.size() == 3 && ParseAddr(w[1], &a) && ParseAddr(w[2], &b)) {
    if (op == "distance") return std::to_string(Addr24Distance(a, b));
    if (op == "equal") return std::to_string(Addr24Equal(a, b));
    if (op == "less") return Addr24Less(a, b) ? "1" : "0";
  }
  return "";
}

// Evaluates the file line by line and carries on after a bad line, so one run reports them all; a
// single failure is enough to make the final status kStageFailed.
int RunAddr(StageArgs& args) {
  if (!args.NoUnknownOptions("addr")) return kStageUsage;
  if (args.operands().size() != 1) {
    std::fprintf(stderr, "vekstage addr: give one file\n");
    return kStageUsage;
  }
  const std::string& file = args.operands()[0];
  std::string contents;
  if (int rc = ReadStageFile(file, &contents); rc != kStageOk) return rc;
  std::istringstream lines(contents);
  std::string line;
  int number = 0;
  int rc = kStageOk;
  while (std::getline(lines, line)) {
    ++number;
    // Without a '#', find gives npos and substr keeps the whole line.
    std::string code = line.substr(0, line.find('#'));
    std::istringstream words(code);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    std::string result = Evaluate(w);
    // Every successful evaluation gives at least one character, so empty text can stand for
    // failure.
    if (result.empty()) {
      std::fprintf(stderr, "%s:%d:1: error: cannot evaluate '%s'\n", file.c_str(), number, code.c_str());
      rc = kStageFailed;
      continue;
    }
    std::string shown;
    // Joins the words with single spaces, which drops the comment and the original spacing from
    // the output.
    for (const std::string& word : w) shown += (shown.empty() ? "" : " ") + word;
    std::printf("%s = %s\n", shown.c_str(), result.c_str());
  }
  return rc;
}

}  // namespace

VEK_STAGE_COMMAND("addr", "FILE", "evaluate target-address conversions listed in a file", RunAddr);

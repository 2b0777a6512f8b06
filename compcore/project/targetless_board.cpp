/*
 * Reads a one-line board text into a TargetlessBoard and writes its crystal frequency back as text
 * in MHz. The parser takes the fields strictly in order from one scanner, whose position moves
 * past each number and the single character after it, so a read depends on those before it. The
 * first field without a number stops the parse. Reading and writing of real numbers share one C
 * numeric locale, and a session reset puts the global board back to its defaults.
 */
#include "compcore/project/targetless_board.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/bounded_format.h"
#include "support/session_reset.h"

TargetlessBoard gTargetlessBoard;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers of board texts have a decimal point whatever the user's locale.
locale_t CNumbers() {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
  return c;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads numbers from the front of a text, each followed by one separator.
class BoardTextScanner {
 public:
  explicit BoardTextScanner(std::string_view text) : text_(text) {}

  std::optional<i32> Hex() {
    bool negative = Sign();
    // The prefix is skipped when a hex digit follows it. In "0x:" the 0 is the number and the x
    // counts as its separator.
    if (At(0) == '0' && (At(1) == 'x' || At(1) == 'X') && HexDigit(At(2)) >= 0) pos_ += 2;
    if (HexDigit(At(0)) < 0) return std::nullopt;
    // Unsigned arithmetic wraps on overflow, so "FFFFFFFF" is read as -1.
    u32 value = 0;
    for (int d; (d = HexDigit(At(0))) >= 0; ++pos_) value = value * 16u + static_cast<u32>(d);
    return Finish(value, negative);
  }

  std::optional<i32> Decimal() {
    bool negative = Sign();
    if (!IsDigit(At(0))) return std::nullopt;
    u32 value = 0;
    for (; IsDigit(At(0)); ++pos_) value = value * 10u + static_cast<u32>(At(0) - '0');
    return Finish(value, negative);
  }

  std::optional<double> Real() {
    SkipBlanks();
    std::size_t start = pos_;
    std::size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
    // Digits on both sides of the point count together: "5." and ".5" are numbers, "." is not.
    std::size_t digits = 0;
    while (p < text_.size() && IsDigit(text_[p])) ++p, ++digits;
    if (p < text_.size() && text_[p] == '.') {
      ++p;
      while (p < text_.size() && IsDigit(text_[p])) ++p, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (p < text_.size() && (text_[p] == 'e' || text_[p] == 'E')) {
      // An exponent belongs to the number when it has a digit. In "12e:" the value is 12 and the e
      // is taken as the separator.
      std::size_t q = p + 1;
      if (q < text_.size() && (text_[q] == '+' || text_[q] == '-')) ++q;
      if (q < text_.size() && IsDigit(text_[q])) {
        while (q < text_.size() && IsDigit(text_[q])) ++q;
        p = q;
      }
    }
    std::string number(text_.substr(start, p - start));
    if (number[0] == '+') number.erase(0, 1);
    errno = 0;
    double value = strtod_l(number.c_str(), nullptr, CNumbers());
    if (errno == ERANGE) {
      bool tiny = number.find("e-") != std::string::npos || number.find("E-") != std::string::npos;
      value = tiny ? 0.0 : (number[0] == '-' ? -HUGE_VAL : HUGE_VAL);
    }
    pos_ = p;
    SkipSeparator();
    return value;
  }

 private:
  char At(std::size_t offset) const {
    // Past the end this yields a NUL, which is no digit, sign or blank, so the scanning loops stop
    // without a terminator in the text.
    return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
  }
  void SkipBlanks() {
    while (At(0) == ' ' || At(0) == '\t') ++pos_;
  }
  // Skips blanks and a sign; true for '-'.
  bool Sign() {
    SkipBlanks();
    if (At(0) == '+' || At(0) == '-') return text_[pos_++] == '-';
    return false;
  }
  std::optional<i32> Finish(u32 value, bool negative) {
    SkipSeparator();
    // Negating as unsigned avoids signed overflow: hex "-80000000" gives INT32_MIN.
    return static_cast<i32>(negative ? 0u - value : value);
  }
  void SkipSeparator() {
    if (pos_ < text_.size()) ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

i32 MHzToHz(double mhz) {
  double hz = mhz * 1000000.0 + 0.5;
  // Casting a double outside the i32 range is undefined, so the limits are tested first. An
  // infinity from Real ends as INT32_MAX or INT32_MIN.
  if (!(hz >= -2147483648.0)) return INT32_MIN;
  if (hz >= 2147483648.0) return INT32_MAX;
  return static_cast<i32>(hz);
}

bool Fail(const char* field) {
  std::printf("RTI PARAMETERS ERROR: %s\n", field);
  std::fflush(stdout);
  return false;
}

}  // namespace

bool parseTargetlessBoard(std::string_view text, TargetlessBoard& board) {
  BoardTextScanner scan(text);
  auto type = scan.Hex();
  if (!type) return Fail("boardType");
  board.boardType = *type;
  auto cpu = scan.Decimal();
  if (!cpu) return Fail("cpuId");
  board.cpuId = *cpu;
  auto mhz = scan.Real();
  if (!mhz) return Fail("crystalSpeed");
  board.crystalHz = MHzToHz(*mhz);
  auto ram = scan.Decimal();
  if (!ram) return Fail("ramSize");
  board.ramKBytes = *ram;
  auto flash = scan.Decimal();
  if (!flash) return Fail("flashSize");
  board.flashKBytes = *flash;
  return true;
}

void FormatCrystalMHz(i32 hz, char* buffer, int size) {
  // uselocale changes the calling thread's locale, so the former one must be put back before
  // returning.
  const locale_t user = uselocale(CNumbers());
  FormatInto(buffer, size, "%.4f", static_cast<double>(hz) * 0.000001);
  uselocale(user);
}

namespace {
void ResetTargetlessBoard() { gTargetlessBoard = TargetlessBoard(); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/targetless_board",
                                            ResetTargetlessBoard);
}  // namespace

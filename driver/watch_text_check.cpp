/*
 * Scans the text once from left to right, keeping unclosed openers on a stack and stepping over
 * quoted literals, and throws at the first fault.
 */
#include "driver/watch_text_check.h"

#include <string>

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

namespace {

char OpenerOf(char closer) { return closer == ')' ? '(' : '['; }

[[noreturn]] void Refuse(const std::string& why) { VEK_THROW(xWatch, why.c_str()); }

// The end of the literal that starts at text[i] (its closing quote, or the
// text's end when it is not closed: the compiler says so).
size_t LiteralEnd(const char* text, size_t i) {
  const char quote = text[i];
  for (++i; text[i] != 0 && text[i] != quote; ++i)
    if (text[i] == '\\' && text[i + 1] != 0) ++i;
  // An unclosed literal ends at its last character, not at the 0: the caller's ++i then lands on
  // the 0 instead of passing it.
  return text[i] == 0 ? i - 1 : i;
}

}  // namespace

void CheckWatchText(const char* expression) {
  std::string open;
  for (size_t i = 0; expression[i] != 0; ++i) {
    const char c = expression[i];
    switch (c) {
      case '"':
      case '\'': i = LiteralEnd(expression, i); break;
      case '(':
      case '[': open += c; break;
      case ')':
      case ']':
        if (open.empty())
          Refuse(FormatString(xWatch::kTextSize, LoadResString(kMsgWatchBracketStray), c, OpenerOf(c)));
        // In "(a[1)" the ')' meets '[' on top of the stack, so the two are reported as crossed.
        if (open.back() != OpenerOf(c))
          Refuse(FormatString(xWatch::kTextSize, LoadResString(kMsgWatchBracketCrossed), open.back(), c));
        open.pop_back();
        break;
      case ';': Refuse(LoadResString(kMsgWatchSemicolon));
      default: break;
    }
  }
  // Names the innermost opener left: '[' for "(a[1".
  if (!open.empty()) Refuse(FormatString(xWatch::kTextSize, LoadResString(kMsgWatchBracketOpen), open.back()));
}

/*
 * Splits a Defines text into raw name and value pieces with a state machine that walks it once,
 * character by character, and hands each finished definition to a callback. The pieces are views
 * into the scanned text, so the callback must copy what it wants to keep. Scanning stops at the
 * first error, which can only arise before the '=' of a definition; definitions already handed
 * over are not taken back. Trimming and escape removal are separate steps for the caller, since
 * the scan leaves backslashes and trailing blanks in the value.
 */
#include "compcore/project/project_defines_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

enum class State { kBetween, kInName, kAfterName, kAfterEquals, kInValue, kAfterBackslash };

}  // namespace

DefinesScanResult ScanDefinesText(std::string_view text, const DefineStageFn& stage) {
  State state = State::kBetween;
  std::size_t nameStart = 0, nameEnd = 0, valueStart = 0;
  // Both ends are included: "A B" fails at offset 2 with the text "A B", counted from the start of
  // the name.
  auto fail = [&](std::size_t from, std::size_t at) {
    return DefinesScanResult{std::string(text.substr(from, at - from + 1)), static_cast<int>(at)};
  };
  // The loop runs one step past the last character, so the end of the text closes an open
  // definition just as ';' does.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool end = i == text.size();
    char c = end ? '\0' : text[i];
    switch (state) {
      case State::kBetween:
        if (end) return {};
        if (IsBlank(c) || c == ';') break;
        if (!IsNameStart(c)) return fail(i, i);
        nameStart = i;
        state = State::kInName;
        break;
      case State::kInName:
        if (!end && IsNameChar(c)) break;
        nameEnd = i;
        if (end || c == ';') {
          stage(text.substr(nameStart, nameEnd - nameStart), {});
          state = State::kBetween;
        } else if (IsBlank(c)) {
          state = State::kAfterName;
        } else if (c == '=') {
          state = State::kAfterEquals;
        } else {
          return fail(nameStart, i);
        }
        break;
      case State::kAfterName:
        if (!end && IsBlank(c)) break;
        if (end || c == ';') {
          stage(text.substr(nameStart, nameEnd - nameStart), {});
          state = State::kBetween;
        } else if (c == '=') {
          state = State::kAfterEquals;
        } else {
          return fail(nameStart, i);
        }
        break;
      case State::kAfterEquals:
        if (!end && IsBlank(c)) break;
        // The value starts at the first character that is not blank, and that same character must
        // still be examined below: in "A=;" it ends an empty value, and a backslash there begins
        // an escape.
        valueStart = i;
        state = State::kInValue;
        [[fallthrough]];
      case State::kInValue:
        if (end || c == ';') {
          stage(text.substr(nameStart, nameEnd - nameStart), text.substr(valueStart, i - valueStart));
          state = State::kBetween;
        } else if (c == '\\') {
          state = State::kAfterBackslash;
        }
        break;
      case State::kAfterBackslash:
        if (end) {
          // A lone backslash at the end of the text stays in the value.
          stage(text.substr(nameStart, nameEnd - nameStart), text.substr(valueStart, i - valueStart));
        } else {
          // The character after a backslash is passed over unexamined, so in "A=x\;y;B" the value
          // is x\;y and only the second ';' ends it.
          state = State::kInValue;
        }
        break;
    }
  }
  return {};
}

std::string trimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void removeEscapes(std::string& text, char c) {
  // After an erase the loop's increment steps over c, so a kept backslash is not paired again:
  // four backslashes cleaned of '\' become two.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && text[i + 1] == c) text.erase(i, 1);  // i now stands on c
  }
}

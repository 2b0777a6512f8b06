/*
 * Decodes the 10-byte watch result into a type, a value and a fixed-width row.
 * FormatWatchResultLine ties the steps together: an unfinished result gives its reason, otherwise
 * the type text is built once, kept by the caller, and its type index picks the value format. The
 * modifiers steer both the declarator and the choice of format. Target memory is read only for the
 * text of a char pointer.
 */
#include "debug/watch_format.h"

#include <algorithm>
#include <cstring>

#include "compcore/symbols/tags.h"
#include "debug/target_memory.h"
#include "link/packets.h"
#include "support/bounded_format.h"

namespace {

// BuildWatchTypeText caps the code at 16 before indexing, so all codes from 16 up share the last
// entry and tell themselves apart by the tag name.
constexpr const char* kTypeNames[17] = {"null",  "char",    "int",     "unsigned int", "long",    "unsigned long",
                                        "type 6", "float",  "type 8",  "type 9",       "type 10", "label",
                                        "void",  "type 13", "type 14", "type 15",      "struct"};

enum : int { kLevelNone = 0, kLevelArray = 1, kLevelPointer = 2, kLevelFunction = 3 };
constexpr int kMaxLevels = 8;
constexpr int kStringReadBytes = 64;
constexpr size_t kEscapedLimit = 32;

// The lowest byte comes first: 34 12 00 00 gives 0x1234. Each byte is widened before its shift so
// that the top one cannot run into a sign bit.
u32 Le32(const WatchResult& r, int at) {
  return static_cast<u32>(r[at]) | static_cast<u32>(r[at + 1]) << 8 | static_cast<u32>(r[at + 2]) << 16 |
         static_cast<u32>(r[at + 3]) << 24;
}

void AppendEscaped(std::string& text, u8 c) {
  static const char kEscapes[] = "abtnvfr";
  if (c >= 7 && c <= 13) {
    // The letters stand in the order of the codes 7 to 13, so newline (10) picks index 3, the n.
    text += '\\';
    text += kEscapes[c - 7];
  } else if (c == '"' || c == '\'' || c == '\\') {
    text += '\\';
    text += static_cast<char>(c);
  } else if (c >= 0x20 && c <= 0x7E) {
    text += static_cast<char>(c);
  } else {
    char hex[8];
    FormatInto(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
    text += hex;
  }
}

}  // namespace

u32 WatchModifiers(const WatchResult& r) { return Le32(r, 2); }
u32 WatchValue(const WatchResult& r) { return Le32(r, 6); }

// Each nibble of the modifiers is one level, outermost first: the low two bits give its kind and
// bit 2 marks const. A nibble of kind 0 ends the list and its bit 2 belongs to the base type. So
// 0x12 on an int is a pointer, then an array, giving "int (*)[]", while 0x21 gives "int *[]" and
// 0x42 on a char gives "const char *".
std::string BuildWatchTypeText(const WatchResult& r, u16* typeIndex) {
  const int code = WatchTypeCode(r);
  *typeIndex = static_cast<u16>(std::min(code, 16));
  const u32 modifiers = WatchModifiers(r);
  std::string declarator;
  int previous = kLevelNone;
  int levels = 0;
  for (; levels < kMaxLevels; ++levels) {
    const u32 nibble = (modifiers >> (4 * levels)) & 0xF;
    const int level = static_cast<int>(nibble & 3);
    if (level == kLevelNone) break;
    if (level == kLevelArray) {
      // Brackets bind tighter than the star in C, so a pointer just before needs parentheses or
      // the text would read as an array of pointers.
      declarator = previous == kLevelPointer ? "(" + declarator + ")[]" : declarator + "[]";
    } else if (level == kLevelPointer) {
      declarator = "*" + declarator;
      if ((nibble & 4) != 0) declarator += " const ";
    } else {
      declarator = previous == kLevelPointer ? "(" + declarator + ")()" : "(" + declarator + ")";
    }
    previous = level;
  }
  // The level count is tested first because after eight levels no nibble is left, and shifting a
  // 32-bit value by 32 is undefined.
  const bool constBase = levels < kMaxLevels && ((modifiers >> (4 * levels)) & 4) != 0;
  std::string text = constBase ? "const " : "";
  text += kTypeNames[*typeIndex];
  if (code >= 16 && IsTagType(code)) {
    if (const char* tag = GetTagName(code)) {
      text += " ";
      text += tag;
    }
  }
  if (!declarator.empty()) text += " " + declarator;
  return text;
}

std::string EscapeWatchCharText(u32 value, bool isString, TargetMemory& memory) {
  std::string text(1, isString ? '"' : '\'');
  if (isString) {
    u8 bytes[kStringReadBytes] = {};
    memory.ReadLogical(MakeAddr24(0, value & 0xFFFF), bytes, kStringReadBytes);
    for (u8 c : bytes) {
      // The size includes the opening quote, so at most 32 plain characters go in; an escape begun
      // just below the limit is still written whole.
      if (c == 0 || text.size() > kEscapedLimit) break;
      AppendEscaped(text, c);
    }
  } else {
    AppendEscaped(text, static_cast<u8>(value));
  }
  // Closes with the same quote that opened the text.
  text += text[0];
  return text;
}

std::string FormatWatchValue(u16 typeIndex, const WatchResult& r, TargetMemory& memory) {
  const u32 m = WatchModifiers(r);
  const u32 v = WatchValue(r);
  int t = typeIndex;
  // Modifiers of 0 (plain) and 4 (const) leave the type's own format, as does a pointer to char,
  // which shows its string. Everything else, such as an int pointer with m = 2, is shown as a
  // 16-bit address through type 11.
  if (m != 0 && m != 4 && !(m == 2 && t == 1)) t = 11;
  // A bare label type must not pass for an address, so it falls to the question marks.
  if (m == 0 && t == 11) t = 0;
  char out[160];
  switch (t) {
    case 1:
      if (m == 2) {
        // The address takes 9 characters with its space and the string 20, which fills the 29 of
        // the value column exactly; a longer string loses its closing quote.
        FormatInto(out, sizeof out, "(0x%04X) %-20.20s", static_cast<unsigned>(v & 0xFFFF),
                   EscapeWatchCharText(v, true, memory).c_str());
      } else {
        FormatInto(out, sizeof out, "%s (0x%02X)", EscapeWatchCharText(v, false, memory).c_str(),
                   static_cast<unsigned>(v & 0xFF));
      }
      return out;
    case 2:
      // The low word is taken as signed: 0xFFFF shows as -1 (0xFFFF).
      FormatInto(out, sizeof out, "%hd (0x%04X)", static_cast<short>(static_cast<i16>(v & 0xFFFF)),
                 static_cast<unsigned>(v & 0xFFFF));
      return out;
    case 3:
      FormatInto(out, sizeof out, "%u (0x%04X)", static_cast<unsigned>(v & 0xFFFF), static_cast<unsigned>(v & 0xFFFF));
      return out;
    case 4:
      FormatInto(out, sizeof out, "%ld (0x%08lX)", static_cast<long>(static_cast<i32>(v)), static_cast<unsigned long>(v));
      return out;
    case 5:
      FormatInto(out, sizeof out, "%lu (0x%08lX)", static_cast<unsigned long>(v), static_cast<unsigned long>(v));
      return out;
    case 7: {
      float f = 0;
      // Copies the bit pattern; a cast would convert the integer's value instead.
      std::memcpy(&f, &v, sizeof f);
      FormatInto(out, sizeof out, "%g", static_cast<double>(f));
      return out;
    }
    case 11:
      FormatInto(out, sizeof out, "0x%04X", static_cast<unsigned>(v & 0xFFFF));
      return out;
    case 12:
    case 16:
      return "";
    default:
      return "????";
  }
}

std::string FormatWatchLine(const std::string& expression, const std::string& typeText, const std::string& value) {
  char line[160];
  // The columns both pad and cut, so rows stay aligned whatever the text: 30 + 16 + 29 and two
  // spaces make 77 characters.
  FormatInto(line, sizeof line, "%-30.30s %-16.16s %-29.29s", expression.c_str(),
             typeText.empty() ? "????" : typeText.c_str(), value.c_str());
  std::string text(line);
  if (text.size() > static_cast<size_t>(kWatchLineWidth)) text.resize(kWatchLineWidth);
  return text;
}

bool WatchUnfinished(const WatchResult& r) { return r[0] == kWatchUnfinished && WatchTypeCode(r) == 0; }

// An unfinished result holds the reason in byte 6 and, for a run-time error, the code in byte 7,
// where a finished one holds its value. An unlisted reason gets the general text.
std::string WatchFailureText(const WatchResult& r) {
  switch (static_cast<WatchFailure>(r[6])) {
    case WatchFailure::kCutOff: return "???? (cut off)";
    case WatchFailure::kRunTimeError: {
      char text[40];
      FormatInto(text, sizeof text, "???? (run-time error %u)", static_cast<unsigned>(r[7]));
      return text;
    }
    case WatchFailure::kFault: return "???? (fault)";
    case WatchFailure::kWaitsForInput: return "???? (waits for input)";
    case WatchFailure::kNullCall: return "???? (null call)";
  }
  return "???? (not finished)";
}

std::string FormatWatchResultLine(const std::string& expression, const WatchResult& r, std::string* typeText,
                                  u16* typeIndex, TargetMemory& memory) {
  // Returns before the type is built, since the type code is 0 here and the kept text would stay
  // "null" for later results.
  if (WatchUnfinished(r)) return FormatWatchLine(expression, *typeText, WatchFailureText(r));
  if (typeText->empty()) *typeText = BuildWatchTypeText(r, typeIndex);
  return FormatWatchLine(expression, *typeText, FormatWatchValue(*typeIndex, r, memory));
}

// The watch window's text of one watch: the 10-byte result the target sends
// (type code, type modifiers, value) turned into the C type and the value.
#pragma once

#include <array>
#include <string>

#include "platform/types.h"
#include "support/addr24.h"

class TargetMemory;

inline constexpr int kWatchLineWidth = 80;
// The value of a watch that reads the stopped function's stack frame at a stop
// between two statement starts: the stack may hold pushed operands or a
// frame being built there, so its offsets are not known.
inline constexpr char kWatchMidStatement[] = "???? (mid-statement)";
// Likewise at a stop in code that runs on a stack of its own (a slice's body).
inline constexpr char kWatchOtherStack[] = "???? (slice stack)";
using WatchResult = std::array<u8, 10>;

// The result's parts: byte 1 the type code, bytes 2-5 the modifiers, 6-9 the value.
inline u8 WatchTypeCode(const WatchResult& r) { return r[1]; }
u32 WatchModifiers(const WatchResult& r);
u32 WatchValue(const WatchResult& r);

// The C type of a result ("char *", "int []", "int (*)()", "const struct tag").
// typeIndex gets min(code, 16).
std::string BuildWatchTypeText(const WatchResult& r, u16* typeIndex);

// A character (quoted) or the string at the logical address (read from the
// target, at most 64 bytes), escaped.
std::string EscapeWatchCharText(u32 value, bool isString, TargetMemory& memory);

// The value text by type index and modifiers.
std::string FormatWatchValue(u16 typeIndex, const WatchResult& r, TargetMemory& memory);

// The board could not finish the watch's code (the row names why).
bool WatchUnfinished(const WatchResult& r);
// Why, as the value column shows it: "???? (null call)".
std::string WatchFailureText(const WatchResult& r);

// A watch's line for the board's result. The type text comes from the first
// finished result and is kept in *typeText and *typeIndex (empty: none yet);
// an unfinished result shows why, and the next one is read afresh.
std::string FormatWatchResultLine(const std::string& expression, const WatchResult& r, std::string* typeText,
                                  u16* typeIndex, TargetMemory& memory);

// The window's line: the expression, the type text ("????" when none) and
// the value text, cut to 80 characters.
std::string FormatWatchLine(const std::string& expression, const std::string& typeText, const std::string& value);

/*
 * Compiles a watch expression for the top of the watch area, checks the size of the result, and
 * only then hands it to the board. Each refusal returns before the first board call, so a watch
 * that fails leaves the board as it was. The compiler and the board are reached through ports; the
 * second function asks the compiler port alone.
 */
#include "debug/watch_placement.h"

#include <exception>
#include <string>

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/unforeseen_failure.h"
#include "support/xerr.h"

namespace {
constexpr size_t kMaxWatchCode = 0xFF;  // the board keeps a watch's length in one byte
}  // namespace

WatchPlacement PlaceWatch(const std::string& expression, ADDR24 pc, u16 top, u16 areaEnd, WatchCompilerPort& compiler,
                          WatchBoardPort& board) {
  const ADDR24 start = MakeAddr24(0, top);
  CompiledWatchCode compiled;
  WatchPlacement placed;
  try {
    compiled = compiler.Compile(expression, pc, start);
  } catch (const xErr& e) {
    placed.outcome = WatchPlaced::kNotCompiled;
    placed.error = e.Text();
    return placed;
  } catch (const std::exception&) {
    // Whatever else the compiler ran into refuses this watch alone, named
    // as an unforeseen failure.
    const FailureText failure = DescribeCurrentException();
    placed.outcome = WatchPlaced::kNotCompiled;
    placed.error = "error " + std::to_string(failure.number) + ": " + failure.text;
    return placed;
  }
  if (compiled.code.size() > kMaxWatchCode) {
    // No room would be enough: the watch itself is too long.
    placed.outcome = WatchPlaced::kNotCompiled;
    placed.error = FormatString(256, LoadResString(kMsgWatchCodeTooLong), static_cast<int>(compiled.code.size()),
                                static_cast<int>(kMaxWatchCode));
    return placed;
  }
  // areaEnd is the last usable byte, hence the + 1: with top E0F0h and areaEnd E0FFh, 16 bytes fit
  // and 17 do not. The sum is wider than 16 bits, so it cannot wrap. Empty code is refused here
  // too.
  if (compiled.code.empty() || top + compiled.code.size() > static_cast<size_t>(areaEnd) + 1u) {
    placed.outcome = WatchPlaced::kNoRoom;
    return placed;
  }
  // The code is sent before it is registered, so no slot names bytes not yet written.
  board.WriteCode(start, compiled.code);
  board.AddWatch(start, static_cast<u8>(compiled.code.size()));
  placed.codeLength = static_cast<u16>(compiled.code.size());
  placed.usesFrame = compiled.usesFrame;
  placed.scope = compiled.scope;
  placed.inMain = compiled.inMain;
  return placed;
}

const char* FrameUnknownText(WatchCompilerPort& compiler, ADDR24 pc) {
  // Asked first, so this answer wins even where pc starts a statement.
  if (compiler.OtherStackAt(pc)) return kWatchOtherStack;
  return compiler.FrameKnownAt(pc) ? nullptr : kWatchMidStatement;
}

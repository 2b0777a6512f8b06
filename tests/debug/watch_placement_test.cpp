/*
 * Runs PlaceWatch between a compiler port that makes code of a chosen length, or throws, and a
 * board port that only logs what it is told. The text and code start go to the compiler; the code
 * that comes back is written to the board and then registered, but only if it fits. Refusals must
 * leave the log empty and, for a failed compile, carry an error text. Each case makes new ports,
 * so nothing carries over between cases.
 */
#include "debug/watch_placement.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/unforeseen_failure.h"
#include "support/xerr.h"

namespace {

// Code of the length the expression names ("n:LENGTH"); "bad" is refused.
class SizedCompiler : public WatchCompilerPort {
 public:
  // The two throws come before the start is recorded. The frame flag follows from pc, so a placed
  // watch with the flag set shows that PlaceWatch handed its pc on.
  CompiledWatchCode Compile(const std::string& text, ADDR24 pc, ADDR24 codeStart) override {
    if (text == "bad") throw xWatch("Unknown name 'bad'.", __FILE__, __LINE__);
    if (text == "huge") throw std::length_error("the table is full");
    starts.push_back(codeStart);
    CompiledWatchCode code;
    code.code.assign(std::stoul(text.substr(2)), 0xC9);
    code.usesFrame = pc != 0;
    code.scope = 0x1200;
    return code;
  }
  i64 FunctionAt(ADDR24) override { return 0x1200; }
  bool FrameKnownAt(ADDR24) override { return true; }
  std::vector<ADDR24> starts;
};

class LoggedBoard : public WatchBoardPort {
 public:
  // Numbers are logged in decimal, so 0x1000 appears as 4096.
  void WriteCode(ADDR24 start, const std::vector<u8>& code) override {
    log.push_back("write " + std::to_string(Addr24Logical(start)) + " " + std::to_string(code.size()));
  }
  void AddWatch(ADDR24 start, u8 length) override {
    log.push_back("add " + std::to_string(Addr24Logical(start)) + " " + std::to_string(length));
  }
  void DeleteWatch(u16) override {}
  void DeleteAllWatches() override {}
  void RunWatches() override {}
  WatchResult Result(int) override { return {}; }
  std::vector<std::string> log;
};

TEST(PlaceWatch, WritesAndRegistersOnlyCodeThatFitsTheAreaAndALengthByte) {
  const struct {
    const char* text;
    u16 top;
    WatchPlaced outcome;
    std::vector<std::string> log;
    std::string error = "";
  } cases[] = {
      {"n:16", 0x1000, WatchPlaced::kPlaced, {"write 4096 16", "add 4096 16"}},
      {"n:16", 0x10F0, WatchPlaced::kPlaced, {"write 4336 16", "add 4336 16"}},  // ends at the area's end
      {"n:17", 0x10F0, WatchPlaced::kNoRoom, {}},
      {"n:255", 0x1000, WatchPlaced::kPlaced, {"write 4096 255", "add 4096 255"}},
      // Longer than any watch's code may be: refused with its length, not as a full area.
      {"n:256", 0x1000, WatchPlaced::kNotCompiled, {},
       FormatString(256, LoadResString(kMsgWatchCodeTooLong), 256, 255)},
      {"n:0", 0x1000, WatchPlaced::kNoRoom, {}},
      {"bad", 0x1000, WatchPlaced::kNotCompiled, {}, "Unknown name 'bad'."},
      // Not the compiler's own kind of failure: refused all the same, as an
      // unforeseen failure with its number.
      {"huge", 0x1000, WatchPlaced::kNotCompiled, {},
       "error " + std::to_string(kMsgUnforeseenFailure) + ": " + xUnforeseen("the table is full", "", 0).Text()},
  };
  // The area's end, 0x10FF, is inclusive: 16 bytes from 0x10F0 fill it exactly, and a 17th would
  // fall on 0x1100. Code of 256 bytes cannot be registered because AddWatch takes the length as
  // one byte, and empty code counts as having no room.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.top));
    SizedCompiler compiler;
    LoggedBoard board;
    const WatchPlacement placed = PlaceWatch(c.text, 0x1234, c.top, 0x10FF, compiler, board);
    EXPECT_EQ(placed.outcome, c.outcome);
    EXPECT_EQ(board.log, c.log);
    EXPECT_EQ(placed.error, c.error);
    // The checks below hold only for placed code; a refused compile records no start.
    if (c.outcome != WatchPlaced::kPlaced) continue;
    EXPECT_EQ(compiler.starts, std::vector<ADDR24>{MakeAddr24(0, c.top)});
    EXPECT_EQ(placed.codeLength, std::stoul(c.text + 2));
    EXPECT_TRUE(placed.usesFrame);
    EXPECT_EQ(placed.scope, 0x1200u);
  }
}

}  // namespace

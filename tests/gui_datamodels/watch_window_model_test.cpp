#include "gui/datamodels/watch_window_model.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "debug/target_memory.h"
#include "link/packets.h"
#include "support/xerr.h"

namespace {

constexpr u16 kAreaStart = 0xCC00;
constexpr u16 kAreaEnd = 0xCC3F;  // 64 bytes
// Functions start at multiples of 0x100; stops in two of them. Statements
// start at even addresses.
constexpr ADDR24 kInF = 0x1234;
constexpr ADDR24 kInG = 0x2210;

// Code of a length per text; "bad..." is refused; "f:..." and "g:..." use the
// frame of that function.
class FakeCompiler : public WatchCompilerPort {
 public:
  CompiledWatchCode Compile(const std::string& text, ADDR24 pc, ADDR24 codeStart) override {
    compiles.push_back(text + "@" + std::to_string(Addr24Logical(codeStart)));
    if (text.rfind("bad", 0) == 0) throw xWatch("Unknown name 'bad'.", __FILE__, __LINE__);
    CompiledWatchCode out;
    const auto length = lengths.find(text);
    out.code.assign(length != lengths.end() ? length->second : 8, 0xC9);
    if (text.size() > 2 && text[1] == ':') {
      if (FunctionAt(pc) != (text[0] == 'f' ? 0x1200 : 0x2200)) throw xWatch("Unknown name.", __FILE__, __LINE__);
      out.usesFrame = true;
      out.scope = static_cast<ADDR24>(FunctionAt(pc));
    }
    return out;
  }
  i64 FunctionAt(ADDR24 pc) override { return pc & 0xFF00; }
  bool FrameKnownAt(ADDR24 pc) override { return (pc & 1) == 0; }
  bool OtherStackAt(ADDR24 pc) override { return pc == sliceBody; }

  ADDR24 sliceBody = 0;  // a stop here lies in a slice's body
  std::map<std::string, size_t> lengths;
  std::vector<std::string> compiles;
};

// Records what the board is told; a slot's result is an int (or a long when
// longs is set) of value 100 * stop + slot. The board sends results only
// when it runs the watches (RunWatches, or Stop): a result read for a slot
// whose watch was registered since is one the board never sent for it.
class FakeBoard : public WatchBoardPort {
 public:
  void WriteCode(ADDR24 start, const std::vector<u8>& code) override {
    log.push_back("write " + std::to_string(Addr24Logical(start)) + " " + std::to_string(code.size()));
  }
  void AddWatch(ADDR24 start, u8 length) override {
    log.push_back("add " + std::to_string(Addr24Logical(start)) + " " + std::to_string(length));
    ++registered;
    slots.push_back(++serial);
  }
  void DeleteWatch(u16 slot) override {
    log.push_back("delete " + std::to_string(slot));
    --registered;
    if (slot < slots.size()) slots.erase(slots.begin() + slot);
  }
  void DeleteAllWatches() override {
    log.push_back("delete all");
    registered = 0;
    slots.clear();
  }
  void RunWatches() override {
    log.push_back("run");
    sent = slots;
  }
  WatchResult Result(int slot) override {
    EXPECT_LT(slot, registered) << "a result of a slot that holds no watch";
    const auto at = static_cast<size_t>(slot);
    EXPECT_TRUE(at < sent.size() && at < slots.size() && sent[at] == slots[at])
        << "a result the board has not sent for the watch in slot " << slot;
    WatchResult r{};
    if (const auto failed = unfinished.find(slot); failed != unfinished.end()) {
      r[0] = kWatchUnfinished;
      r[6] = static_cast<u8>(failed->second);
      return r;
    }
    r[1] = longs ? 4 : 2;
    const u32 value = static_cast<u32>(100 * stop + slot);
    for (int k = 0; k < 4; ++k) r[static_cast<size_t>(6 + k)] = static_cast<u8>(value >> (8 * k));
    return r;
  }
  // The program stops: the registered watches run.
  void Stop() {
    ++stop;
    sent = slots;
  }

  std::vector<std::string> log;
  int registered = 0;
  int stop = 1;
  bool longs = false;
  std::map<int, WatchFailure> unfinished;  // slots whose code the board could not finish
  std::vector<int> slots;  // a number per registration, by slot
  std::vector<int> sent;   // the slots' numbers at the last run
  int serial = 0;
};

class NoMemory : public TargetMemory {
 public:
  void ReadLogical(ADDR24, u8* out, int count) override { std::fill(out, out + count, 0); }
  void ReadPhysical(u32, u8* out, int count) override { std::fill(out, out + count, 0); }
};

struct WatchFixture : ::testing::Test {
  WatchWindowModel& Model() { return model; }
  // "text=value" per line, the value as shown.
  std::vector<std::string> Values(ADDR24 pc) {
    std::vector<std::string> values;
    for (const std::string& line : model.ResultLines(pc)) {
      std::string text = line.substr(0, 30);
      text.erase(text.find_last_not_of(' ') + 1);
      std::string value = line.substr(48);
      value.erase(value.find_last_not_of(' ') + 1);
      values.push_back(text + "=" + value);
    }
    return values;
  }
  cDebugInfo lists;
  FakeCompiler compiler;
  FakeBoard board;
  NoMemory memory;
  WatchWindowModel model{lists, compiler, board, memory, kAreaStart, kAreaEnd};
};

using Strings = std::vector<std::string>;

TEST_F(WatchFixture, CompileAllRegistersInOrderAndKeepsARefusedWatchAsText) {
  lists.watches = {"a", "bad", "f:x", "b"};
  lists.cbWatches = {"a"};
  WatchWindowModel opened(lists, compiler, board, memory, kAreaStart, kAreaEnd);
  opened.CompileAll(kInF, 8);
  EXPECT_EQ(board.log, (Strings{"delete all", "write 52224 8", "add 52224 8", "write 52232 8", "add 52232 8",
                                "write 52240 8", "add 52240 8"}));
  EXPECT_TRUE(opened.active());
  EXPECT_FALSE(opened.IsCompiled(1));
  EXPECT_EQ(opened.Count(), 4) << "the refused watch stays in the file's list";
  const Strings lines = [&] {
    Strings v;
    for (const std::string& line : opened.ResultLines(kInF)) v.push_back(line);
    return v;
  }();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], FormatWatchLine("a", "int", "100 (0x0064)"));
  EXPECT_EQ(lines[1], FormatWatchLine("bad", "", "????"));
  EXPECT_EQ(lines[2], FormatWatchLine("f:x", "int", "101 (0x0065)"));
  EXPECT_EQ(lines[3], FormatWatchLine("b", "int", "102 (0x0066)"));
}

// An int value as the window shows it.
std::string IntShown(int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d (0x%04X)", value, static_cast<unsigned>(value));
  return text;
}

// A result the board could not finish shows why, and takes no type: the
// watch shows its value again at the next stop where it finishes.
TEST_F(WatchFixture, AnUnfinishedWatchShowsWhyAndIsReadAfreshAtTheNextStop) {
  model.CompileAll(kInF, 8);
  model.Add("a", kInF);
  model.Add("b", kInF);
  const struct {
    WatchFailure failure;
    const char* shown;
  } failures[] = {
      {WatchFailure::kNullCall, "???? (null call)"},
      {WatchFailure::kCutOff, "???? (cut off)"},
      {WatchFailure::kWaitsForInput, "???? (waits for input)"},
  };
  for (const auto& f : failures) {
    board.unfinished = {{0, f.failure}};
    board.Stop();
    EXPECT_EQ(Values(kInF), (Strings{std::string("a=") + f.shown, "b=" + IntShown(100 * board.stop + 1)}));
  }
  board.unfinished.clear();
  board.Stop();
  const Strings lines = model.ResultLines(kInF);
  EXPECT_EQ(lines[0], FormatWatchLine("a", "int", IntShown(100 * board.stop)));
}

// At a stop in a slice's body the function's frame is elsewhere: its names
// show why they have no value; a global still has one.
TEST_F(WatchFixture, TheFunctionsNamesInASliceBodyHaveNoValue) {
  model.CompileAll(kInF, 8);
  model.Add("f:x", kInF);
  model.Add("g", kInF);
  compiler.sliceBody = kInF + 2;
  board.Stop();
  EXPECT_EQ(Values(kInF + 2), (Strings{"f:x=" + std::string(kWatchOtherStack), "g=" + IntShown(100 * board.stop + 1)}));
  EXPECT_EQ(Values(kInF), (Strings{"f:x=" + IntShown(100 * board.stop), "g=" + IntShown(100 * board.stop + 1)}));
}

TEST_F(WatchFixture, WhileInactiveWatchesAreTextsOnly) {
  EXPECT_EQ(model.Add("a", kInF).outcome, WatchListOutcome::kAdded);
  EXPECT_EQ(model.Add("bad", kInF).outcome, WatchListOutcome::kAdded);
  EXPECT_TRUE(board.log.empty());
  EXPECT_TRUE(compiler.compiles.empty());
  EXPECT_EQ(Values(kInF), (Strings{"a=????", "bad=????"}));
  EXPECT_EQ(lists.watches, (Strings{"a", "bad"}));
}

TEST_F(WatchFixture, AddingJoinsHistoryAndWatchesOnceAndStopsAtTheLimit) {
  model.CompileAll(kInF, 2);
  EXPECT_EQ(model.Add("a", kInF).outcome, WatchListOutcome::kAdded);
  EXPECT_EQ(model.Add("a", kInF).outcome, WatchListOutcome::kDuplicate);
  const WatchListResult refused = model.Add("bad", kInF);
  EXPECT_EQ(refused.outcome, WatchListOutcome::kNotCompiled);
  EXPECT_NE(refused.error.find("Unknown name 'bad'."), std::string::npos) << refused.error;
  EXPECT_EQ(model.Add("b", kInF).outcome, WatchListOutcome::kAdded);
  EXPECT_EQ(model.Add("c", kInF).outcome, WatchListOutcome::kLimit);
  EXPECT_EQ(lists.watches, (Strings{"a", "b"}));
  EXPECT_EQ(lists.cbWatches, (Strings{"a", "bad", "b"}));
}

TEST_F(WatchFixture, WatchesBeyondTheBoardsLimitStayUncompiled) {
  lists.watches = {"a", "b", "c"};
  WatchWindowModel opened(lists, compiler, board, memory, kAreaStart, kAreaEnd);
  opened.CompileAll(kInF, 2);
  EXPECT_EQ(board.registered, 2);
  EXPECT_EQ(opened.Count(), 3);
  const Strings lines = opened.ResultLines(kInF);
  EXPECT_EQ(lines[2], FormatWatchLine("c", "", "????"));
}

TEST_F(WatchFixture, ListsReplacedByTheFileAreTextsAgain) {
  model.CompileAll(kInF, 8);
  model.Add("a", kInF);
  lists.Assign(cDebugInfo{{"x", "y"}, {}});
  EXPECT_EQ(Values(kInF), (Strings{"x=????", "y=????"}));
  EXPECT_FALSE(model.active());
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart);
  model.CompileAll(kInF, 8);
  EXPECT_EQ(Values(kInF), (Strings{"x=100 (0x0064)", "y=101 (0x0065)"}));
}

TEST_F(WatchFixture, DeletingTheNewestGivesItsCodeRoomBack) {
  model.CompileAll(kInF, 8);
  compiler.lengths = {{"a", 5}, {"b", 7}};
  model.Add("a", kInF);
  model.Add("b", kInF);
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart + 12);
  board.log.clear();
  EXPECT_TRUE(model.DeleteNewest());
  EXPECT_EQ(board.log, (Strings{"delete 1"}));
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart + 5);
  // Without a stop in between, the next watch goes where b's code began.
  model.Add("c", kInF);
  EXPECT_EQ(compiler.compiles.back(), "c@" + std::to_string(kAreaStart + 5));
  EXPECT_TRUE(model.DeleteNewest());
  EXPECT_TRUE(model.DeleteNewest());
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart);
  EXPECT_FALSE(model.DeleteNewest());
  EXPECT_EQ(board.registered, 0);
  EXPECT_TRUE(lists.watches.empty());
}

TEST_F(WatchFixture, DeletingAnUncompiledNewestTellsTheBoardNothing) {
  lists.watches = {"a", "bad"};
  WatchWindowModel opened(lists, compiler, board, memory, kAreaStart, kAreaEnd);
  opened.CompileAll(kInF, 8);
  board.log.clear();
  EXPECT_TRUE(opened.DeleteNewest());
  EXPECT_TRUE(board.log.empty());
  EXPECT_EQ(Addr24Logical(opened.CodeTop()), kAreaStart + 8);
}

TEST_F(WatchFixture, CodeThatDoesNotFitIsRefusedAndNothingIsSent) {
  model.CompileAll(kInF, 8);
  compiler.lengths = {{"big", 60}, {"huge", 300}, {"more", 8}};
  EXPECT_EQ(model.Add("big", kInF).outcome, WatchListOutcome::kAdded);
  board.log.clear();
  EXPECT_EQ(model.Add("more", kInF).outcome, WatchListOutcome::kNoRoom);
  model.DeleteNewest();
  board.log.clear();
  const WatchListResult huge = model.Add("huge", kInF);
  EXPECT_EQ(huge.outcome, WatchListOutcome::kNotCompiled) << "a length the board cannot hold";
  EXPECT_TRUE(board.log.empty());
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart);
}

TEST_F(WatchFixture, FrameWatchesShowValuesOnlyInTheirFunctionThroughStopsAndRebuilds) {
  lists.watches = {"g:y", "f:x", "a"};
  WatchWindowModel opened(lists, compiler, board, memory, kAreaStart, kAreaEnd);
  opened.CompileAll(kInF, 8);  // g's local cannot be compiled at a stop in f
  auto values = [&](ADDR24 pc) {
    Strings v;
    for (const std::string& line : opened.ResultLines(pc)) {
      std::string value = line.substr(48);
      v.push_back(value.erase(value.find_last_not_of(' ') + 1));
    }
    return v;
  };
  EXPECT_EQ(values(kInF), (Strings{"????", "100 (0x0064)", "101 (0x0065)"}));
  board.stop = 2;
  EXPECT_EQ(values(kInG), (Strings{"????", "????", "201 (0x00C9)"}));
  board.stop = 3;
  EXPECT_EQ(values(kInF), (Strings{"????", "300 (0x012C)", "301 (0x012D)"}));
  // The program is built again: texts only, until the lists are compiled at
  // the next stop, now in g, with the type of the new results.
  opened.Invalidate();
  EXPECT_FALSE(opened.active());
  EXPECT_EQ(values(kInG), (Strings{"????", "????", "????"}));
  board.longs = true;
  board.log.clear();
  opened.CompileAll(kInG, 8);
  EXPECT_EQ(board.log.front(), "delete all");
  EXPECT_EQ(board.registered, 2);
  EXPECT_EQ(values(kInG), (Strings{"300 (0x0000012C)", "????", "301 (0x0000012D)"}));
  EXPECT_EQ(opened.ResultLines(kInG)[0].substr(31, 4), "long");
}

TEST_F(WatchFixture, FrameWatchesAtAStopBetweenStatementStartsShowTheMarkNotAValue) {
  lists.watches = {"f:x", "a"};
  WatchWindowModel opened(lists, compiler, board, memory, kAreaStart, kAreaEnd);
  opened.CompileAll(kInF, 8);
  auto values = [&](ADDR24 pc) {
    Strings v;
    for (const std::string& line : opened.ResultLines(pc)) {
      std::string value = line.substr(48);
      v.push_back(value.erase(value.find_last_not_of(' ') + 1));
    }
    return v;
  };
  // An instruction stop inside one of f's statements, then f's next statement.
  EXPECT_EQ(values(kInF + 1), (Strings{kWatchMidStatement, "101 (0x0065)"}));
  board.stop = 2;
  EXPECT_EQ(values(kInF + 2), (Strings{"200 (0x00C8)", "201 (0x00C9)"}));
  // In another function the frame watch means nothing, at any stop.
  EXPECT_EQ(values(kInG + 1), (Strings{"????", "201 (0x00C9)"}));
}

TEST_F(WatchFixture, EvaluateOnceShowsTheValueAtTheNextResultsOnly) {
  model.CompileAll(kInF, 8);
  model.Add("a", kInF);
  board.log.clear();
  EXPECT_EQ(model.EvaluateOnce("e", kInF).outcome, WatchListOutcome::kAdded);
  EXPECT_EQ(board.log, (Strings{"write 52232 8", "add 52232 8", "run"}));
  EXPECT_EQ(lists.cbWatches, (Strings{"e", "a"}));
  EXPECT_EQ(Values(kInF), (Strings{"a=100 (0x0064)", "e=101 (0x0065)"}));
  EXPECT_EQ(Values(kInF), (Strings{"a=100 (0x0064)"}));
  EXPECT_EQ(board.registered, 1);
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart + 8);
  board.log.clear();
  EXPECT_EQ(model.EvaluateOnce("a", kInF).outcome, WatchListOutcome::kDuplicate);
  EXPECT_EQ(board.log, (Strings{"run"}));
}

// A watch compiled since the board last ran the watches (an Update, an Add,
// the same slot after a delete, a start) shows only after a run: never the
// slot's earlier result.
TEST_F(WatchFixture, WatchesCompiledSinceTheLastRunShowAfterARun) {
  model.CompileAll(kInF, 8);
  model.Add("a", kInF);
  EXPECT_EQ(Values(kInF), (Strings{"a=100 (0x0064)"}));
  struct Case {
    const char* what;
    std::function<void()> change;
    Strings values;
  } const cases[] = {
      {"update", [&] { model.CompileAll(kInF, 8); }, {"a=100 (0x0064)"}},
      {"add", [&] { model.Add("b", kInF); }, {"a=100 (0x0064)", "b=101 (0x0065)"}},
      {"delete and add", [&] {
         model.DeleteNewest();
         model.Add("c", kInF);
       }, {"a=100 (0x0064)", "c=101 (0x0065)"}},
      {"start", [&] {
         model.Invalidate();
         model.CompileAll(kInF, 8);
       }, {"a=100 (0x0064)", "c=101 (0x0065)"}},
  };
  for (const Case& c : cases) {
    c.change();
    board.log.clear();
    EXPECT_EQ(Values(kInF), c.values) << c.what;
    EXPECT_EQ(board.log, (Strings{"run"})) << c.what;
    // Shown again, or at a stop: the results there are the watches' own.
    board.log.clear();
    EXPECT_EQ(Values(kInF), c.values) << c.what;
    EXPECT_TRUE(board.log.empty()) << c.what;
  }
}

// A function's local refused at a stop elsewhere is compiled at the first
// stop in its function (once per function it is refused in), after the
// others; deleting a watch whose slot is not the last registers the rest
// afresh in order.
TEST_F(WatchFixture, ARefusedWatchCompilesAtAStopInItsFunction) {
  lists.watches = {"a", "g:y", "b"};
  model.CompileAll(kInF, 8);
  EXPECT_EQ(Values(kInF), (Strings{"a=100 (0x0064)", "g:y=????", "b=101 (0x0065)"}));
  board.Stop();
  const size_t compiles = compiler.compiles.size();
  EXPECT_FALSE(model.CompileWaiting(kInF));
  EXPECT_EQ(compiler.compiles.size(), compiles) << "refused in f already";
  board.Stop();
  EXPECT_TRUE(model.CompileWaiting(kInG));
  EXPECT_EQ(compiler.compiles.back(), "g:y@" + std::to_string(kAreaStart + 16));
  EXPECT_EQ(Values(kInG), (Strings{"a=300 (0x012C)", "g:y=302 (0x012E)", "b=301 (0x012D)"}));
  board.log.clear();
  EXPECT_TRUE(model.DeleteNewest());
  EXPECT_EQ(board.log, (Strings{"delete all", "add 52224 8", "add 52240 8"}));
  EXPECT_EQ(Addr24Logical(model.CodeTop()), kAreaStart + 24) << "b's code lies below g:y's";
  EXPECT_EQ(Values(kInG), (Strings{"a=300 (0x012C)", "g:y=301 (0x012D)"}));
  board.Stop();
  EXPECT_FALSE(model.CompileWaiting(kInF)) << "nothing waits";
  EXPECT_EQ(Values(kInF), (Strings{"a=400 (0x0190)", "g:y=????"}));
}

TEST_F(WatchFixture, AtMostAHundredWatchesAreShown) {
  for (int k = 0; k < 105; ++k) lists.watches.push_back("w" + std::to_string(k));
  WatchWindowModel opened(lists, compiler, board, memory, kAreaStart, kAreaEnd);
  EXPECT_EQ(opened.ResultLines(kInF).size(), 100u);
}

}  // namespace

// The checkpoint taken before each statement: a restarted statement finds
// every piece of the compiler's statement state as the checkpoint left it,
// also when an earlier checkpoint saw the same piece.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codegen/code_output.h"
#include "codegen/far_call_stubs.h"
#include "codegen/statement_restart.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/expandable_buffer.h"
#include "compcore/input/scanner.h"
#include "driver/statement_restart_state.h"
#include "frontend/front_end_state.h"
#include "frontend/function_compiler.h"
#include "frontend/literal_text.h"
#include "frontend/statement_debug_state.h"
#include "frontend/statements.h"
#include "frontend/string_pool.h"
#include "image/emit_cache.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// One piece of state: how the test sets it up before the first checkpoint,
// what a statement changes in it (each round differently) and how it reads.
struct StatePiece {
  const char* name;
  std::function<void()> before;
  std::function<void(int round)> during;
  std::function<std::string()> show;
};

std::string Number(long long n) { return std::to_string(n) + " "; }

std::string ShowBlocks() {
  BlockStack copy = gBlockStack;
  std::string text;
  for (; !copy.empty(); copy.pop()) {
    const MatchBlockInfo& b = copy.top();
    text += Number(b.type) + Number(b.line) + Number(b.column) + "| ";
  }
  return text;
}

std::string ShowStringPool() {
  std::string text;
  for (const auto& [literal, label] : gSideTables.stringPool) text += literal + "=" + label + " ";
  return text;
}

// The rest of the line with the positions at the cursor and at a character
// further on (within the column map).
std::string ShowCursor() {
  return std::string(gSrcCursor) + "|" + Number(GetSourceLine()) + Number(GetSourceColumn()) +
         Number(GetSourceColumnOf(gSrcCursor + 5)) + Number(gSrcColumn);
}

std::string ShowStatementState() {
  const StatementState& s = gStatements;
  std::string text = Number(static_cast<long long>(s.breakJumps.size())) +
                     Number(static_cast<long long>(s.continueJumps.size()));
  for (const LoopContext& loop : s.loops) text += Number(loop.breakAllowed) + Number(loop.continueAllowed);
  for (const SwitchCase& c : s.cases) text += Number(c.value) + Number(c.label);
  return text + Number(s.inSwitch) + Number(s.defaultTarget) + Number(gFunction.localsSize);
}

class StatementCheckpointTest : public FrontEndTest {
 protected:
  StatementCheckpointTest() {
    EXPECT_TRUE(Compile("void f() { ; }\n"));
    Begin();
    RegisterStatementRestartState();
    static char empty[1];
    SetCurrentLine(empty);
    gSrcLineMap = nullptr;
    gSrcColumnMap = nullptr;
  }
  ~StatementCheckpointTest() override {
    static char empty[1];
    SetCurrentLine(empty);
    gSrcLineMap = nullptr;
    gSrcColumnMap = nullptr;
    while (!gBlockStack.empty()) gBlockStack.pop();
    gStatements = StatementState{};
    gFunction = FunctionState{};
    gEndOfInput = 0;
  }
  // A line that lives as long as the test, the cursor at its start, with the
  // source line of every character and the columns of the first `columns`.
  void Line(const std::string& text, u16 line, int columns) {
    lines_.push_back(std::make_unique<std::string>(text));
    SetCurrentLine(lines_.back()->data());
    maps_.push_back(std::make_unique<PositionBuffer>());
    PositionBuffer* lines = maps_.back().get();
    maps_.push_back(std::make_unique<PositionBuffer>());
    PositionBuffer* columnMap = maps_.back().get();
    for (size_t i = 0; i < text.size(); ++i) lines->PutBlock(&line, 1);
    for (int i = 0; i < columns; ++i) {
      auto column = static_cast<u16>(2 * i + 1);
      columnMap->PutBlock(&column, 1);
    }
    gSrcLineMap = lines;
    gSrcColumnMap = columnMap;
  }

  std::vector<StatePiece> Pieces() {
    return {
        {"block stack",
         [] {
           gBlockStack.push({0, 1, 1, kBlockBrace});
           gBlockStack.push({0, 2, 5, kBlockParen});
         },
         [](int round) {
           // Pops below the depth of the checkpoint, then opens others.
           gBlockStack.pop();
           gBlockStack.pop();
           for (int i = 0; i <= round; ++i) gBlockStack.push({0, 10 * round, i, kBlockSquare});
         },
         ShowBlocks},
        {"string pool",
         [] { PoolStringLiteral("kept"); },
         [](int round) {
           // As many entries as before, other ones.
           auto first = gSideTables.stringPool.begin();
           std::string text = first->first;
           std::string label = first->second;
           UnpoolStringLiteral(text, label);
           PoolStringLiteral("round " + std::to_string(round));
         },
         ShowStringPool},
        {"string pool taken away",
         [] { PoolStringLiteral("kept"); },
         [](int round) {
           // Taken as dropped code takes the tables: the pool left behind is
           // empty, then gets round - 1 entries.
           StringPool taken = std::move(gSideTables.stringPool);
           for (int i = 1; i < round; ++i) PoolStringLiteral("round " + std::to_string(round) + "." + std::to_string(i));
         },
         ShowStringPool},
        {"costatements",
         [] { AddCostateEntry({0x1000, 2}); },
         [](int round) {
           gSideTables.costates.front().mode = static_cast<u8>(round);
           AddCostateEntry({static_cast<ADDR24>(0x2000 + round), 3});
         },
         [] {
           std::string text;
           for (const CostateEntry& e : gSideTables.costates) text += Number(e.stateBlock) + Number(e.mode);
           return text;
         }},
        {"far-call queue",
         [] { FarCallStubQueue().push_back(nullptr); },
         [](int round) {
           FarCallStubQueue().pop_back();
           for (int i = 0; i <= round; ++i) FarCallStubQueue().push_back(nullptr);
         },
         [] { return Number(static_cast<long long>(FarCallStubQueue().size())); }},
        {"counters",
         [] { gSideTables.wfdNumber = 4; },
         [](int round) {
           gSideTables.wfdNumber += round;
           gSideTables.cofifCounter += 2 * round;
         },
         [] { return Number(gSideTables.wfdNumber) + Number(gSideTables.cofifCounter); }},
        {"loop and switch state",
         [] {
           gStatements.loops.push_back({true, false});
           gStatements.breakJumps.push_back({0xC3, 0x1234});
         },
         [](int round) {
           gStatements.loops.back().continueAllowed = true;
           gStatements.cases.push_back({static_cast<i16>(round), static_cast<ADDR24>(0x100 * round)});
           gStatements.inSwitch = true;
           gStatements.defaultTarget = static_cast<ADDR24>(0x4000 + round);
           gStatements.breakJumps.clear();
           gFunction.localsSize = static_cast<i16>(gFunction.localsSize + round);
         },
         ShowStatementState},
        {"last statement position",
         [] {
           gLastDebugLine = 7;
           gLastDebugColumn = 3;
           gAfterDebugPoint = 0x1010;
         },
         [](int round) {
           gLastDebugLine = static_cast<i16>(gLastDebugLine + round);
           gLastDebugColumn = static_cast<i16>(round);
           gAfterDebugPoint += static_cast<ADDR24>(round);
         },
         [] { return Number(gLastDebugLine) + Number(gLastDebugColumn) + Number(gAfterDebugPoint); }},
        {"source cursor",
         [this] {
           // Positions for the first characters only: the later ones repeat
           // the last.
           Line("x = 1; y = 2; z = 3;", 5, 15);
           gSrcCursor += 7;
           gSrcColumn = 8;
         },
         [this](int round) {
           // The statement reads on, into a line of its own.
           Line("round " + std::to_string(round) + " = 4;", static_cast<u16>(9 + round), 4);
           gSrcCursor += round;
           gSrcColumn = static_cast<i16>(round);
         },
         [] {
           return std::string(gSrcCursor) + "|" + Number(GetSourceLine()) + Number(GetSourceColumn()) +
                  Number(gSrcColumn);
         }},
        {"source cursor read on along its line",
         [this] {
           Line("a = 1; b = 2; c = 3; d = 4;", 6, 27);
           gSrcColumn = 1;
         },
         [](int round) {
           // The statement reads on; a later checkpoint finds the same line.
           gSrcCursor += 7 * round;
           gSrcColumn = static_cast<i16>(gSrcColumn + 7 * round);
         },
         ShowCursor},
        {"source cursor of a line without a column map",
         [this] {
           Line("p = 1; q = 2; r = 3;", 8, 0);
           gSrcColumnMap = nullptr;
           gSrcCursor += 7;
           gSrcColumn = 4;
         },
         [this](int round) {
           const std::string text = "round " + std::to_string(round) + " = 4;";
           Line(text, static_cast<u16>(20 + round), static_cast<int>(text.size()));
           gSrcCursor += round;
           gSrcColumn = static_cast<i16>(round);
         },
         ShowCursor},
        {"source cursor, a character written in place",
         [this] {
           Line("a = 1; b = 2; c = 3; d = 4;", 7, 27);
           gSrcColumn = 1;
         },
         [](int round) {
           // As a closing brace turned into ';': the line is the same one,
           // its text is not.
           gSrcCursor += 7;
           gSrcCursor[4] = static_cast<char>('5' + round);
           gSrcColumn = static_cast<i16>(gSrcColumn + 7);
         },
         ShowCursor},
        {"end of the input on the same line",
         [] { gEndOfInput = 0; },
         [](int round) {
           // As a statement bounded by its line sets it, reading no line.
           gEndOfInput = static_cast<i16>(round % 2);
         },
         [] { return Number(gEndOfInput); }},
    };
  }

  std::vector<std::unique_ptr<std::string>> lines_;
  std::vector<std::unique_ptr<PositionBuffer>> maps_;
};

TEST_F(StatementCheckpointTest, ARestartPutsBackWhatTheStatementChanged) {
  for (const StatePiece& piece : Pieces()) {
    SCOPED_TRACE(piece.name);
    piece.before();
    std::string atCheckpoint = piece.show();
    SaveFunctionState(gStatementDepth);
    piece.during(1);
    ASSERT_NE(piece.show(), atCheckpoint);  // the statement did change it
    RestartFunction();
    EXPECT_EQ(piece.show(), atCheckpoint);
  }
}

TEST_F(StatementCheckpointTest, ARestartGoesBackToTheLatestCheckpointOnly) {
  for (const StatePiece& piece : Pieces()) {
    SCOPED_TRACE(piece.name);
    piece.before();
    SaveFunctionState(gStatementDepth);
    piece.during(1);  // a statement that went through
    std::string atSecond = piece.show();
    SaveFunctionState(gStatementDepth);
    piece.during(2);
    ASSERT_NE(piece.show(), atSecond);
    RestartFunction();
    EXPECT_EQ(piece.show(), atSecond);
  }
}

TEST_F(StatementCheckpointTest, AnUnchangedPieceStaysAsItWasThroughARestart) {
  for (const StatePiece& piece : Pieces()) {
    SCOPED_TRACE(piece.name);
    piece.before();
    SaveFunctionState(gStatementDepth);
    piece.during(3);
    std::string kept = piece.show();
    // A checkpoint, and a restart before the statement changed anything.
    SaveFunctionState(gStatementDepth);
    RestartFunction();
    EXPECT_EQ(piece.show(), kept);
  }
}

}  // namespace

// Bracket matching: openers are stacked with their source position and every
// closer must fit the innermost opener.
#pragma once

#include <stack>
#include <vector>

#include "platform/types.h"

struct MatchBlockInfo {
  i32 extra;
  i32 line;
  i32 column;
  i32 type;
};

enum : int {
  kBlockBrace = 2,       // { and 3 }
  kBlockSquare = 4,      // [ and 5 ]
  kBlockParen = 6,       // ( and 7 )
  kBlockComment = 8,     // comment start and 9 comment end
  kBlockAsm = 10,        // #asm and 11 #endasm
};

// On a vector: a copy into a stack of the same capacity (the checkpoint of
// each statement) allocates nothing.
using BlockStack = std::stack<MatchBlockInfo, std::vector<MatchBlockInfo>>;
extern BlockStack gBlockStack;
extern u8 gNoBracketCheck;

void NoteBracket(char c, int line, int column);
// The bytes NoteBracket notes: the callers find their position only for these.
inline bool IsBracketChar(char c) {
  switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
      return true;
    default:
      return false;
  }
}
void MatchBlock(int type, int line, int column);
// Empties the stack without a report.
void DiscardBlockStack();
void ClearBlockStack();
void ReportUnmatched(MatchBlockInfo* block);
void ReportWrongCloser(MatchBlockInfo* open, MatchBlockInfo* closer);
// Empties the stack without reports.
void ResetBracketMatching();

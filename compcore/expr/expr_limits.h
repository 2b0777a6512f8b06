// Limits that keep one expression parse bounded in time and stack.
#pragma once

// Size of the lexer's text buffer: a token's text holds at most one less.
inline constexpr unsigned kExprLexBufferSize = 2000;

// The trial parses of parameter declarators take time exponential in the
// nesting of parameter lists; a parse that consumes more tokens than this
// (trials included) is abandoned and yields no tree.
inline constexpr long kExprParseTokenBudget = 1000000;

// Long chains of prefix operators or casts nest the rules as deep as the text
// is long; a parse whose rules use more stack than this is abandoned too.
inline constexpr unsigned long kExprParseStackBudget = 2ul << 20;

// A quick answer to one question about an expression text: would the
// expression parser give it a syntax tree whose root is a comparison (==, !=,
// <, >, <=, >=)? The scan reads the plain forms that conditions are mostly
// made of (names, integer and character constants, member access,
// subscripts, calls, unary and binary operators) exactly as the lexer and
// parser read them, up to the ')' or ';' that ends the expression. It answers
// only where the parse is certain to succeed; anything else (parentheses the
// parser would read as a cast, assignments, commas, ?:, literals it does not
// know, keywords, a text that ends early) is left to the parser.
#pragma once

enum class TopComparison { kUnknown, kNo, kYes };

TopComparison ScanTopComparison(const char* text);

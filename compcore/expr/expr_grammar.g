/*
 * Expression grammar of the compiler: the lexer (five modes) and the parser
 * class CParser that builds syntax trees of expressions, casts and type names.
 * The lexer and parser sources are generated from this file at build time.
 */

#header <<
#include <cstdint>
#include <vector>

#include "compcore/expr/expr_ast.h"
#include "compcore/expr/expr_limits.h"
>>

#lexprefix <<
#include "compcore/expr/expr_lexer_support.h"
>>

/* The lexer prints nothing, keeps its line counter from overflowing and
   replaces an escape by one byte the way the language needs. */
#lexmember <<
 public:
  int printMessage(FILE*, const char*, ...) override { return 0; }
  void newline() override { _line = ExprLexNextLine(_line); }
  void replchar(DLGChar c) { ExprLexReplaceMatch(_lextext, _bufsize, &_begexpr, &_endexpr, &nextpos, c); }
  void replaceEscape(ExprEscapeBase base) { replchar(static_cast<DLGChar>(ExprLexEscapeValue(_begexpr, nextpos, base))); }
  int currentMode() const { return automaton; }
>>

#lexclass START

#token Eof "@"

#token LCURLYBRACE          "\{"
#token RCURLYBRACE          "\}"
#token LSQUAREBRACKET       "\["
#token RSQUAREBRACKET       "\]"
#token LPARENTHESIS         "\("
#token RPARENTHESIS         "\)"
#token COLON                ":"
#token SEMICOLON            ";"
#token COMMA                ","
#token QUESTIONMARK         "\?"
#token ELLIPSIS             "\.\.\."
#token ASSIGNEQUAL          "="
#token TIMESEQUAL           "\*="
#token DIVIDEEQUAL          "/="
#token MODEQUAL             "%="
#token PLUSEQUAL            "\+="
#token MINUSEQUAL           "\-="
#token SHIFTLEFTEQUAL       "\<\<="
#token SHIFTRIGHTEQUAL      "\>\>="
#token BITWISEANDEQUAL      "&="
#token BITWISEXOREQUAL      "^="
#token BITWISEOREQUAL       "\|="
#token OR                   "\|\|"
#token AND                  "&&"
#token BITWISEOR            "\|"
#token BITWISEXOR           "^"
#token AMPERSAND            "&"
#token EQUAL                "=="
#token NOTEQUAL             "!="
#token LESSTHAN             "\<"
#token GREATERTHAN          "\>"
#token LESSTHANOREQUALTO    "\<="
#token GREATERTHANOREQUALTO "\>="
#token SHIFTLEFT            "\<\<"
#token SHIFTRIGHT           "\>\>"
#token PLUS                 "\+"
#token MINUS                "\-"
#token STAR                 "\*"
#token DIVIDE               "/"
#token MOD                  "%"
#token PLUSPLUS             "\+\+"
#token MINUSMINUS           "\-\-"
#token ONESCOMPLEMENT       "\~"
#token NOT                  "!"
#token DOT                  "\."
#token POINTERTO            "\->"

#token PCCTS_AUTO           "auto"
#token BREAK                "break"
#token CASE                 "case"
#token PCCTS_CHAR           "char"
#token PCCTS_CONST          "const"
#token CONTINUE             "continue"
#token PCCTS_DEFAULT        "default"
#token DO                   "do"
#token PCCTS_DOUBLE         "double"
#token ELSE                 "else"
#token ENUM                 "enum"
#token EXTERN               "extern"
#token PCCTS_FLOAT          "float"
#token FOR                  "for"
#token GOTO                 "goto"
#token IF                   "if"
#token PCCTS_INT            "int"
#token PCCTS_LONG           "long"
#token PCCTS_REGISTER       "register"
#token RETURN               "return"
#token PCCTS_SHORT          "short"
#token SIGNED               "signed"
#token SIZEOF               "sizeof"
#token PCCTS_STATIC         "static"
#token STRUCT               "struct"
#token SWITCH               "switch"
#token PCCTS_TYPEDEF        "typedef"
#token UNION                "union"
#token UNSIGNED             "unsigned"
#token PCCTS_VOID           "void"
#token VOLATILE             "volatile"
#token WHILE                "while"
#token WAITFORDONE          "waitfordone"

#token OCTALINT             "0[0-7]*{[uUlL]}"
#token DECIMALINT           "[1-9][0-9]*{[uUlL]}"
#token HEXADECIMALINT       "(0x|0X)[0-9a-fA-F]+{[uUlL]}"
#token "'"                  << mode(CHAR_TEXT); more(); >>
#token "\""                 << mode(STRING_TEXT); more(); >>
#token FLOATONE             "([0-9]+\.[0-9]* | \.[0-9]+) {[eE]{[\+\-]}[0-9]+} {[fFlL]}"
#token FLOATTWO             "[0-9]+[eE]{[\+\-]}[0-9]+{[fFlL]}"
#token IDENTIFIER           "[a-zA-Z_][a-zA-Z0-9_]*"
#token "/\*"                << mode(COMMENT); skip(); >>
#token "[\t\ ]+"            << skip(); >>
#token "[\0xb\0xc]+"        << skip(); >>
#token "[\n\r]"             << newline(); skip(); >>
#token "#pragma ~[\n]*"     << newline(); skip(); >>
#token "#[\ \t]* [0-9]+ ~[\n]*\n" << set_line(ExprLexLineMarkerNumber(lextext())); skip(); >>

#lexclass COMMENT

#token Eof "@"
#token "[\n\r]"             << newline(); skip(); >>
#token "\*/"                << mode(START); skip(); >>
#token "\*"                 << skip(); >>
#token "~[\*\n\r]+"         << skip(); >>

#lexclass STRING_TEXT

#token Eof "@"
#token STRING "\""          << mode(START); >>
#token "\\n"                << replchar('\n'); more(); >>
#token "\\t"                << replchar('\t'); more(); >>
#token "\\v"                << replchar('\v'); more(); >>
#token "\\b"                << replchar('\b'); more(); >>
#token "\\r"                << replchar('\r'); more(); >>
#token "\\f"                << replchar('\f'); more(); >>
#token "\\a"                << replchar('\a'); more(); >>
#token "\\\\"               << replchar('\\'); more(); >>
#token "\\?"               << replchar('?'); more(); >>
#token "\\'"                << replchar('\''); more(); >>
#token "\\\""               << replchar('"'); more(); >>
#token "\\0[0-7]*"          << replaceEscape(ExprEscapeBase::Octal); more(); >>
#token "\\[1-9][0-9]*"      << replaceEscape(ExprEscapeBase::Decimal); more(); >>
#token "\\(0x|0X)[0-9a-fA-F]+" << replaceEscape(ExprEscapeBase::Hexadecimal); more(); >>
#token "[\n\r]"             << newline(); more(); >>
#token "~[\"\n\r\\]+"       << more(); >>

#lexclass CHAR_TEXT

#token Eof "@"
#token CHARACTER "'"        << mode(START); >>
#token "\\n"                << replchar('\n'); more(); mode(CHAR_CLOSE); >>
#token "\\t"                << replchar('\t'); more(); mode(CHAR_CLOSE); >>
#token "\\v"                << replchar('\v'); more(); mode(CHAR_CLOSE); >>
#token "\\b"                << replchar('\b'); more(); mode(CHAR_CLOSE); >>
#token "\\r"                << replchar('\r'); more(); mode(CHAR_CLOSE); >>
#token "\\f"                << replchar('\f'); more(); mode(CHAR_CLOSE); >>
#token "\\a"                << replchar('\a'); more(); mode(CHAR_CLOSE); >>
#token "\\\\"               << replchar('\\'); more(); mode(CHAR_CLOSE); >>
#token "\\?"               << replchar('?'); more(); mode(CHAR_CLOSE); >>
#token "\\'"                << replchar('\''); more(); mode(CHAR_CLOSE); >>
#token "\\\""               << replchar('"'); more(); mode(CHAR_CLOSE); >>
#token "\\0[0-7]*"          << replaceEscape(ExprEscapeBase::Octal); more(); mode(CHAR_CLOSE); >>
#token "\\[1-9][0-9]*"      << replaceEscape(ExprEscapeBase::Decimal); more(); mode(CHAR_CLOSE); >>
#token "\\(0x|0X)[0-9a-fA-F]+" << replaceEscape(ExprEscapeBase::Hexadecimal); more(); mode(CHAR_CLOSE); >>
#token "[\n\r]"             << newline(); more(); >>
#token "~['\n\r\\]"         << more(); mode(CHAR_CLOSE); >>

#lexclass CHAR_CLOSE

#token Eof "@"
#token CHARACTER "'"        << mode(START); >>

#lexclass START

class CParser {
<<
 public:
  void init() override;

  // Hooks of the type-name rules; in this compiler only isTypeName answers.
  virtual bool isTypeName(const char* text);
  virtual void beginParameter();
  virtual void endParameter();
  virtual void beginMemberDeclaration();
  virtual void endMemberDeclaration();
  virtual void noteDeclSpecifiers(int storageClass, int qualifiers, int specifiers);
  virtual void beginStructBody(int kind, const char* tag);
  virtual void endStructBody();
  virtual void notePointer(int qualifiers);
  virtual void noteDeclaratorName(const char* name);
  virtual void endArraySuffix();
  virtual void beginFunctionSuffix();
  virtual void endFunctionSuffix();
  virtual void semanticError(const char* message, ANTLRTokenPtr token);

  // The run time reports nothing and never ends the process.
  void syn(_ANTLRTokenPtr tok, ANTLRChar* egroup, SetWordType* eset, ANTLRTokenType etok, int k) override;
  void panic(const char* msg) override;
  int printMessageV(FILE* file, const char* format, va_list args) override;

  // Every node of a parse is made here and recorded, so the nodes that a
  // failed rule drops on its way out can be freed when the parse ends.
  AST* newAST(ANTLRTokenPtr token);
  // Frees the recorded nodes that are not part of the tree under root (all of
  // them when root is null) and forgets the record.
  void releaseNodesOutside(AST* root);

  // Clears the error count, the trial state and the work count of a parse,
  // and takes the current stack position as the base of the depth check.
  void startParse();
  void endParse();
  // Tokens a parse may consume, trials included (kExprParseTokenBudget).
  void setTokenBudget(long tokens) { tokenBudget_ = tokens; }
  void consume() override;

  int syntaxErrors() const { return syntaxErrCount; }

 private:
  std::vector<AST*> madeNodes_;
  long consumed_ = 0;
  long tokenBudget_ = kExprParseTokenBudget;
  // Tokens consumed before the unary expression that ended last.
  long lastUnaryStart_ = -1;
  std::uintptr_t stackBase_ = 0;
  int addTypeSpecifier(int have, int added);
  int addTypeQualifier(int have, int added);
>>

/* ---- Expressions ---- */

/* The comma list of parseExpression is spelled out here so that the end
   token becomes the last child of the top comma node: "a, b;" gives
   COMMA(a, b, SEMICOLON), while "a = b;" gives ASSIGNEQUAL(a, b) SEMICOLON. */
parseExpressionList
  : parseAssignment ( COMMA^ parseAssignment )* parseExpressionEnd
  ;
  exception
    default : << consumeUntilToken(RPARENTHESIS); syntaxErrCount++; _signal = NoSignal; >>

parseExpression
  : parseAssignment ( COMMA^ parseAssignment )*
  ;

parseExpressionEnd
  : RPARENTHESIS
  | SEMICOLON
  ;

/* The left operand is read as a conditional and must then have been one unary
   expression: a trial parse of the unary first would read every nested
   operand twice, in time exponential in the nesting of parentheses. Within a
   declarator's trial (no actions run there) the check waits for the real
   parse, which reads the same tokens again. */
parseAssignment
  : << const long start = consumed_; >>
    parseConditional
    { ( ASSIGNEQUAL^ | TIMESEQUAL^ | DIVIDEEQUAL^ | MODEQUAL^ | PLUSEQUAL^ | MINUSEQUAL^
      | SHIFTLEFTEQUAL^ | SHIFTRIGHTEQUAL^ | BITWISEANDEQUAL^ | BITWISEXOREQUAL^ | BITWISEOREQUAL^ )
      << guessing || lastUnaryStart_ == start >>?[ syntaxErrCount++; ]
      parseAssignment
    }
  ;

parseConditional
  : parseLogicalOr { QUESTIONMARK^ parseExpression COLON! parseConditional }
  ;

parseConstantExpression
  : parseConditional
  ;

parseLogicalOr
  : parseLogicalAnd ( OR^ parseLogicalAnd )*
  ;

parseLogicalAnd
  : parseInclusiveOr ( AND^ parseInclusiveOr )*
  ;

parseInclusiveOr
  : parseExclusiveOr ( BITWISEOR^ parseExclusiveOr )*
  ;

parseExclusiveOr
  : parseBitwiseAnd ( BITWISEXOR^ parseBitwiseAnd )*
  ;

parseBitwiseAnd
  : parseEquality ( AMPERSAND^ parseEquality )*
  ;

parseEquality
  : parseRelational ( ( NOTEQUAL^ | EQUAL^ ) parseRelational )*
  ;

parseRelational
  : parseShift ( ( LESSTHAN^ | GREATERTHAN^ | LESSTHANOREQUALTO^ | GREATERTHANOREQUALTO^ ) parseShift )*
  ;

parseShift
  : parseAdditive ( ( SHIFTLEFT^ | SHIFTRIGHT^ ) parseAdditive )*
  ;

parseAdditive
  : parseMultiplicative ( ( PLUS^ | MINUS^ ) parseMultiplicative )*
  ;

parseMultiplicative
  : parseCast ( ( STAR^ | DIVIDE^ | MOD^ ) parseCast )*
  ;

parseCast
  : << isTypeName(LT(2)->getText()) >>? LPARENTHESIS parseTypeName RPARENTHESIS parseCast
  | parseUnary
  ;

/* Notes where the unary expression that ended last began. */
parseUnary
  : << const long start = consumed_; >>
    parseUnaryForms
    << lastUnaryStart_ = start; >>
  ;

parseUnaryForms
  : parsePostfix
  | PLUSPLUS^ parseUnary
  | MINUSMINUS^ parseUnary
  | parseUnaryOperator parseCast
  | SIZEOF^
      ( << isTypeName(LT(2)->getText()) >>? LPARENTHESIS! parseTypeName RPARENTHESIS!
      | parseUnary
      )
  | parseWaitfordone
  ;

parseWaitfordone
  : WAITFORDONE^
      ( parseCofunctionCall
      | LCURLYBRACE! parseCofunctionCall ( SEMICOLON! parseCofunctionCall )* RCURLYBRACE!
      )
  ;

parseCofunctionCall
  : IDENTIFIER LPARENTHESIS^ { parseArgumentList } RPARENTHESIS!
  ;

parseUnaryOperator
  : AMPERSAND^
  | STAR^
  | PLUS^
  | MINUS^
  | ONESCOMPLEMENT^
  | NOT^
  ;

parsePostfix
  : parsePrimary
      ( LSQUAREBRACKET^ parseExpression RSQUAREBRACKET!
      | LPARENTHESIS^ { parseArgumentList } RPARENTHESIS!
      | DOT^ IDENTIFIER
      | POINTERTO^ IDENTIFIER
      | PLUSPLUS^
      | MINUSMINUS^
      )*
  ;

parsePrimary
  : IDENTIFIER
  | parseConstant
  | ( STRING )+
  | LPARENTHESIS^ parseExpression RPARENTHESIS
  ;

parseArgumentList
  : parseAssignment ( COMMA^ parseAssignment )*
  ;

parseConstant
  : OCTALINT
  | DECIMALINT
  | HEXADECIMALINT
  | CHARACTER
  | FLOATONE
  | FLOATTWO
  ;

/* ---- Type names ---- */

parseTypeName
  : parseSpecifierQualifierList parseAbstractDeclarator
  ;

parseSpecifierQualifierList
  : << int qualifiers = 0; int specifiers = 0; int bits = 0; >>
    ( parseTypeSpecifier > [bits] << specifiers = addTypeSpecifier(specifiers, bits); >>
    | parseTypeQualifier > [bits] << qualifiers = addTypeQualifier(qualifiers, bits); >>
    )+
    << noteDeclSpecifiers(0, qualifiers, specifiers); >>
  ;

parseDeclarationSpecifiers
  : << int storage = 0; int qualifiers = 0; int specifiers = 0; int bits = 0; >>
    ( << if (storage != 0) semanticError("multiple storage classes", LT(1)); >>
      parseStorageClassSpecifier > [storage]
    | parseTypeSpecifier > [bits] << specifiers = addTypeSpecifier(specifiers, bits); >>
    | parseTypeQualifier > [bits] << qualifiers = addTypeQualifier(qualifiers, bits); >>
    )+
    << noteDeclSpecifiers(storage, qualifiers, specifiers); >>
  ;

parseStorageClassSpecifier > [int code]
  : PCCTS_AUTO     << $code = 1; >>
  | PCCTS_REGISTER << $code = 2; >>
  | PCCTS_STATIC   << $code = 3; >>
  | EXTERN         << $code = 4; >>
  | PCCTS_TYPEDEF  << $code = 5; >>
  ;

parseTypeSpecifier > [int bits]
  : PCCTS_VOID     << $bits = 1; >>
  | PCCTS_CHAR     << $bits = 2; >>
  | PCCTS_SHORT    << $bits = 4; >>
  | PCCTS_INT      << $bits = 8; >>
  | PCCTS_LONG     << $bits = 16; >>
  | PCCTS_FLOAT    << $bits = 32; >>
  | PCCTS_DOUBLE   << $bits = 64; >>
  | SIGNED         << $bits = 128; >>
  | UNSIGNED       << $bits = 256; >>
  | parseStructOrUnionSpecifier > [$bits]
  | parseEnumSpecifier << $bits = 2048; >>
  | parseTypedefName   << $bits = 512; >>
  ;

parseTypedefName
  : << isTypeName(LT(1)->getText()) >>? IDENTIFIER
  ;

parseTypeQualifier > [int bits]
  : PCCTS_CONST    << $bits = 1; >>
  | VOLATILE       << $bits = 2; >>
  ;

parseStructOrUnionSpecifier > [int kind]
  : ( STRUCT << $kind = 1024; >> | UNION << $kind = 4096; >> )
    ( IDENTIFIER
    | tag:IDENTIFIER LCURLYBRACE << beginStructBody($kind, tag->getText()); >>
        ( parseMemberDeclaration )+
        << endStructBody(); >> RCURLYBRACE
    | LCURLYBRACE << beginStructBody($kind, "anonymous"); >>
        ( parseMemberDeclaration )+
        << endStructBody(); >> RCURLYBRACE
    )
  ;

parseMemberDeclaration
  : << beginMemberDeclaration(); >>
    parseSpecifierQualifierList parseMemberDeclaratorList SEMICOLON
    << endMemberDeclaration(); >>
  ;

parseMemberDeclaratorList
  : parseMemberDeclarator ( COMMA parseMemberDeclarator )*
  ;

parseMemberDeclarator
  : parseDeclarator { COLON parseConstantExpression }
  | COLON parseConstantExpression
  ;

parseEnumSpecifier
  : ENUM
    ( IDENTIFIER { LCURLYBRACE parseEnumeratorList RCURLYBRACE }
    | LCURLYBRACE parseEnumeratorList RCURLYBRACE
    )
  ;

parseEnumeratorList
  : parseEnumerator ( COMMA parseEnumerator )*
  ;

parseEnumerator
  : IDENTIFIER { ASSIGNEQUAL parseConstantExpression }
  ;

parseDeclarator
  : << int qualifiers = 0; >>
    parsePointer > [qualifiers] parseDeclarator << notePointer(qualifiers); >>
  | parseDirectDeclarator
  ;

parsePointer > [int qualifiers]
  : << int bits = 0; $qualifiers = 0; >>
    STAR ( parseTypeQualifier > [bits] << $qualifiers = addTypeQualifier($qualifiers, bits); >> )*
  ;

parseDirectDeclarator
  : ( name:IDENTIFIER << noteDeclaratorName(name->getText()); >>
    | LPARENTHESIS parseDeclarator RPARENTHESIS
    )
    ( parseDeclaratorSuffix )*
  ;

parseDeclaratorSuffix
  : LSQUAREBRACKET { parseConstantExpression } RSQUAREBRACKET << endArraySuffix(); >>
  | LPARENTHESIS << beginFunctionSuffix(); >>
      ( << !isTypeName(LT(1)->getText()) >>? parseIdentifierList
      | parseParameterTypeList
      | << ; >>  /* empty */
      )
    RPARENTHESIS << endFunctionSuffix(); >>
  ;

parseParameterTypeList
  : parseParameterList { COMMA ELLIPSIS }
  ;

parseParameterList
  : parseParameterDeclaration ( COMMA parseParameterDeclaration )*
  ;

parseParameterDeclaration
  : << beginParameter(); >>
    parseDeclarationSpecifiers
    ( ( parseDeclarator )? parseDeclarator
    | parseAbstractDeclarator
    )
    << endParameter(); >>
  ;

parseIdentifierList
  : IDENTIFIER ( COMMA IDENTIFIER )*
  ;

parseAbstractDeclarator
  : << int qualifiers = 0; >>
    parsePointer > [qualifiers] parseAbstractDeclarator << notePointer(qualifiers); >>
  | LPARENTHESIS parseAbstractDeclarator RPARENTHESIS ( parseAbstractSuffix )+
  | ( LSQUAREBRACKET { parseConstantExpression } RSQUAREBRACKET << endArraySuffix(); >> )+
  | << ; >>  /* empty; antlr leaves out an empty alternative without an action */
  ;

parseAbstractSuffix
  : LSQUAREBRACKET { parseConstantExpression } RSQUAREBRACKET << endArraySuffix(); >>
  | LPARENTHESIS << beginFunctionSuffix(); >>
      { parseParameterTypeList }
    RPARENTHESIS << endFunctionSuffix(); >>
  ;

}

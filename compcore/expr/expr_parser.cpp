#include "compcore/expr/expr_parser.h"

#include "support/session_reset.h"

#include <cstdint>
#include <unordered_set>

StringParserBlackBox* gParserHolder = nullptr;

void ExprParserReset() { gParserHolder = nullptr; }

CTokenBuffer::CTokenBuffer(ANTLRTokenStream* input) : ANTLRTokenBuffer(input, 1, 50) {}

_ANTLRTokenPtr CTokenBuffer::getToken() {
  if (chunk_size < buffer_size) chunk_size = buffer_size;
  return ANTLRTokenBuffer::getToken();
}

_ANTLRTokenPtr CTokenBuffer::bufferedToken(int i) {
  if (chunk_size < buffer_size) chunk_size = buffer_size;
  return ANTLRTokenBuffer::bufferedToken(i);
}

void CTokenBuffer::reset() {
  tp = last + 1;
  num_markers = 0;
}

void CTokenBuffer::panic(const char*) { throw ExprParserPanic{}; }

StringParserBlackBox::StringParserBlackBox(const char* text)
    : input_(text), lexer_(&input_, kExprLexBufferSize), tokens_(&lexer_), parser_(&tokens_) {
  // The parser's base links itself to the buffer and the lexer, so their
  // panics reach CParser::panic.
  lexer_.setToken(&prototype_);
  parser_.init();
}

StringParserBlackBox::~StringParserBlackBox() { parser_.releaseNodesOutside(nullptr); }

namespace {

// Sets the previous-sibling and parent references of a sibling chain and of
// everything below it. Long chains (adjacent strings, casts) are walked in a
// loop; only the nesting depth, which the parse has bounded, recurses.
void LinkTree(AST* first, AST* parent) {
  AST* previous = nullptr;
  for (AST* node = first; node != nullptr; previous = node, node = node->nextSibling()) {
    node->setLeft(previous);
    node->setUp(parent);
    LinkTree(node->firstChild(), node);
  }
}

}  // namespace

AST* ParseExpressionText(const char* text) {
  StringParserBlackBox* holder = gParserHolder;
  if (holder == nullptr || text == nullptr) return nullptr;
  CParser& parser = holder->parser();
  parser.startParse();
  ASTBase* root = nullptr;
  int signal = 0;
  try {
    holder->input().DLGStringReset(text);
    holder->lexer().reset();
    holder->tokens().reset();
    parser.init();
    parser.parseExpressionList(&root, &signal);
  } catch (const ExprParserPanic&) {
    signal = 2;
  }
  parser.endParse();
  AST* tree = static_cast<AST*>(root);
  if (parser.syntaxErrors() > 0 || signal != 0) tree = nullptr;
  parser.releaseNodesOutside(tree);
  if (tree != nullptr) {
    LinkTree(tree, nullptr);
    tree->mark = 1;
  }
  return tree;
}

void ExprTreeFree(AST* root) {
  if (root != nullptr) root->destroy();
}

bool IsComparisonNode(const AST* node) {
  if (node == nullptr) return false;
  switch (node->type()) {
    case EQUAL:
    case NOTEQUAL:
    case LESSTHAN:
    case GREATERTHAN:
    case LESSTHANOREQUALTO:
    case GREATERTHANOREQUALTO:
      return true;
    default:
      return false;
  }
}

const char* ExprTokenName(int type) {
  if (type < 0 || type >= kExprTokenCount) return "?";
  return CParser::tokenName(type);
}

// ---- CParser: nodes, hooks and the run time's reports ----

AST* CParser::newAST(ANTLRTokenPtr token) {
  madeNodes_.push_back(nullptr);  // room first, so a made node is never lost
  madeNodes_.back() = new AST(token);
  return madeNodes_.back();
}

namespace {

void CollectTree(AST* node, std::unordered_set<AST*>* nodes) {
  for (; node != nullptr; node = node->nextSibling()) {
    nodes->insert(node);
    CollectTree(node->firstChild(), nodes);
  }
}

}  // namespace

void CParser::releaseNodesOutside(AST* root) {
  std::unordered_set<AST*> kept;
  CollectTree(root, &kept);
  for (AST* node : madeNodes_) {
    if (kept.count(node) == 0) delete node;  // one node: no children, no siblings
  }
  madeNodes_.clear();
}

void CParser::init() { ANTLRParser::init(); }

namespace {

std::uintptr_t StackPosition() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)); }

}  // namespace

void CParser::startParse() {
  syntaxErrCount = 0;
  guessing = 0;
  consumed_ = 0;
  lastUnaryStart_ = -1;
  stackBase_ = StackPosition();
}

void CParser::endParse() { stackBase_ = 0; }

// Every rule consumes a token within a few calls of being entered, so the
// checks here bound both the work and the depth of a parse.
void CParser::consume() {
  if (++consumed_ > tokenBudget_) throw ExprParserPanic{};
  if (stackBase_ != 0 && stackBase_ - StackPosition() > kExprParseStackBudget) throw ExprParserPanic{};
  ANTLRParser::consume();
}

bool CParser::isTypeName(const char*) { return true; }
void CParser::beginParameter() {}
void CParser::endParameter() {}
void CParser::beginMemberDeclaration() {}
void CParser::endMemberDeclaration() {}
void CParser::noteDeclSpecifiers(int, int, int) {}
void CParser::beginStructBody(int, const char*) {}
void CParser::endStructBody() {}
void CParser::notePointer(int) {}
void CParser::noteDeclaratorName(const char*) {}
void CParser::endArraySuffix() {}
void CParser::beginFunctionSuffix() {}
void CParser::endFunctionSuffix() {}

// The grammar calls it from actions, which trial parses skip.
void CParser::semanticError(const char*, ANTLRTokenPtr) { ++syntaxErrCount; }

void CParser::syn(_ANTLRTokenPtr, ANTLRChar*, SetWordType*, ANTLRTokenType, int) { ++syntaxErrCount; }

void CParser::panic(const char*) { throw ExprParserPanic{}; }

int CParser::printMessageV(FILE*, const char*, va_list) { return 0; }

// The combination check of type specifiers within one list.
int CParser::addTypeSpecifier(int have, int added) {
  enum : int {
    kVoid = 1, kChar = 2, kShort = 4, kInt = 8, kLong = 16, kFloat = 32, kDouble = 64,
    kSigned = 128, kUnsigned = 256, kTypedef = 512, kStruct = 1024, kEnum = 2048, kUnion = 4096,
  };
  if (have == 0) return added;
  constexpr int kAlone = kVoid | kFloat | kTypedef | kStruct | kEnum | kUnion;
  auto both = [&](int a, int b) { return ((have & a) && (added & b)) || ((have & b) && (added & a)); };
  bool ok = (have & added) == 0 && (have & kAlone) == 0 && (added & kAlone) == 0 && !both(kShort, kLong) &&
            !both(kSigned, kUnsigned) && !both(kChar, kShort | kInt | kLong);
  if ((have & kDouble) && added != kLong) ok = false;
  if ((added & kDouble) && have != kLong) ok = false;
  if (!ok) {
    semanticError("multiple incompatible type specifiers", LT(1));
    return have;
  }
  return have | added;
}

int CParser::addTypeQualifier(int have, int added) {
  if (have & added) {
    semanticError("multiple type qualifier", LT(1));
    return have;
  }
  return have | added;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kExpr, StateLife::kRun, "expr/expr_parser", ExprParserReset);
}

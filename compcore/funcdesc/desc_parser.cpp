/*
 * Reads a description block token by token in one pass and stores what it finds in the caller's
 * FuncDescription. Block takes the function's name, then hands each section keyword to Dispatch;
 * plain sections go through SectionText, and the prototype descends through Declaration,
 * Declarator, DirectDeclarator and ParameterList. These share the current token, one look-ahead
 * slot, the recorders that copy token text into strings, and the stop codes that make NextToken
 * throw. A throw unwinds to Block, where Recover clears that state before reading goes on.
 */
#include "compcore/funcdesc/desc_parser.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "compcore/funcdesc/desc_scanner.h"
#include "compcore/funcdesc/func_description.h"

namespace {

// Thrown where the prototype cannot be read.
struct ParseFuncException {};

// What one declaration yields.
struct DeclPac {
  std::string type;
  std::string name;
  int identifiers = 0;  // "struct", "union" and "enum" not counted
  int pointers = 0;
  std::size_t namePosition = 0;
};

// Records the text of every token read while active.
struct Recorder {
  bool active = true;
  std::string* target;
};

std::string TrimBlanks(std::string text, bool front) {
  while (!text.empty() && IsDescBlank(text.back())) text.pop_back();
  if (front) {
    std::size_t first = 0;
    while (first < text.size() && IsDescBlank(text[first])) ++first;
    text.erase(0, first);
  }
  return text;
}

void DropTail(std::string& text, std::size_t count) { text.resize(text.size() - std::min(count, text.size())); }

class Parser {
 public:
  Parser(FuncDescription& description, std::string_view text) : out_(description), text_(text) {}

  void Block() {
    NextToken();
    functionName_ = current_.text;
    do {
      try {
        NextToken();
        Dispatch();
      } catch (const ParseFuncException&) {
        Recover();
      }
    } while (current_.code != kTokEnd);
  }

 private:
  void Dispatch() {
    switch (current_.code) {
      case kTokSyntax: Prototype(); break;
      case kTokDescription: out_.description = SectionText(); break;
      case kTokParameter: {
        // The number is taken first because SectionText overwrites current_. Numbers count from 1,
        // so parameter 2 is at index 1.
        unsigned n = SectionParameterNumber(current_.text);
        std::string text = SectionText();
        if (n >= 1 && n <= parametersRead_) {
          out_.ParameterAt(n - 1)->SetDescription(text);
        } else {
          ++out_.droppedParameterSections;
        }
        break;
      }
      case kTokReturnValue: out_.returnValue = SectionText(); break;
      case kTokKeyWords: out_.keyWords = SectionText(); break;
      default: break;
    }
  }

  // Abandons a prototype: the token that failed is read again by the block loop.
  void Recover() {
    ++out_.abandonedPrototypes;
    parametersRead_ = 0;
    parenDepth_ = 0;
    declDepth_ = 0;
    stops_.clear();
    // The targets are strings of stack frames already unwound, so the recorders must go before
    // UngetToken trims through them.
    recorders_.clear();
    skipBlanks_ = true;
    UngetToken(kTokNone, "");
  }

  // --- tokens

  void NextToken() {
    previous_ = current_;
    do {
      if (lookAhead_.code != kTokNone) {
        current_ = std::move(lookAhead_);
        lookAhead_ = DescToken{};
      } else {
        current_ = ScanDescToken(text_, position_);
        position_ += current_.text.size();
      }
      // Skipped blanks are recorded too, which keeps the spacing of types and syntax as written.
      for (Recorder& r : recorders_)
        if (r.active) r.target->append(current_.text);
    } while (skipBlanks_ && current_.code == kTokBlank);
    for (int stop : stops_)
      if (stop == current_.code) throw ParseFuncException{};
  }

  void UngetToken(int code, const char* text) {
    // Only one token goes back: a full slot keeps its token.
    if (lookAhead_.code != kTokNone) return;
    // The token is recorded again when it is read again, so its text comes off now.
    for (Recorder& r : recorders_)
      if (r.active) DropTail(*r.target, current_.text.size());
    lookAhead_ = std::move(current_);
    if (code != kTokNone) previous_ = DescToken{code, text};
    current_ = previous_;
  }

  void Expect(int code) {
    if (current_.code != code) throw ParseFuncException{};
    NextToken();
  }

  void PushStop(int code) { stops_.push_back(code); }
  void PopStops(std::size_t n) { stops_.resize(stops_.size() - std::min(n, stops_.size())); }

  // --- sections

  std::string SectionText() {
    skipBlanks_ = false;
    NextToken();
    std::string result;
    while (!IsSectionKeyword(current_.code) && current_.code != kTokEnd) {
      result += current_.text;
      NextToken();
    }
    UngetToken(kTokNone, "");
    skipBlanks_ = true;
    return TrimBlanks(std::move(result), false);
  }

  void Prototype() {
    skipBlanks_ = true;
    std::string raw;
    recorders_.push_back({true, &raw});
    // kTokEnd goes in first, so the PopStops(5) after the parameter list removes the five section
    // keywords and leaves it armed.
    for (int code : {kTokEnd, kTokSyntax, kTokParameter, kTokDescription, kTokReturnValue, kTokKeyWords}) PushStop(code);
    DeclPac d;
    Declaration(d);
    PopStops(1);
    // The recorder is removed before UngetToken; otherwise the token put back, such as the closing
    // ';', would be cut from raw.
    recorders_.pop_back();
    UngetToken(kTokNone, "");
    out_.returnType = d.type;
    out_.name = d.name;
    out_.syntax = raw;
  }

  // --- declarations

  bool Declaration(DeclPac& d) {
    // Tokens are recorded into d.type and the name is cut out afterwards. For a first parameter
    // "char *s," the name starts at 6: dropping the comma and erasing "s" leaves "char *". A false
    // result means there is no parameter to add, as for "()" or a lone "void".
    ++declDepth_;
    recorders_.push_back({true, &d.type});
    NextToken();
    Declarator(d);
    recorders_.pop_back();
    --declDepth_;
    DropTail(d.type, current_.text.size());
    // One identifier alone is a type inside a parameter list, as in f(int), but a name outside it,
    // whose return type is then int.
    if (d.identifiers != 1) {
      if (d.namePosition <= d.type.size()) d.type.erase(d.namePosition, d.name.size());
    } else if (parenDepth_ > 0) {
      d.name.clear();
    } else {
      d.type = "int";
    }
    d.type = TrimBlanks(std::move(d.type), true);
    return (!d.type.empty() && d.type != "void") || d.pointers > 0;
  }

  void Declarator(DeclPac& d) {
    while (current_.code == kTokStar) {
      NextToken();
      ++d.pointers;
    }
    DirectDeclarator(d);
  }

  void DirectDeclarator(DeclPac& d) {
    if (current_.code == kTokOpen) {
      NextToken();
      Declarator(d);
      NextToken();  // the closing parenthesis, not checked
    } else if (current_.code == kTokIdentifier) {
      if (current_.text == "struct" || current_.text == "union" || current_.text == "enum") NextToken();
      d.name = current_.text;
      d.namePosition = d.type.size() >= d.name.size() ? d.type.size() - d.name.size() : 0;
      ++d.identifiers;
      if (d.name == functionName_) nameSeen_ = true;
      NextToken();
      if (current_.code == kTokIdentifier || current_.code == kTokStar) {
        Declarator(d);
      } else if (current_.code == kTokOpen && (parenDepth_ > 0 || !nameSeen_)) {
        // Until the function's name is seen, or within a parameter list, a '(' here groups a
        // declarator, as in "(*cb)".
        Declarator(d);
      }
    } else if (current_.code == kTokEllipsis) {
      out_.variadic = true;
      NextToken();
    }
    if (current_.code == kTokOpen) {
      if (parenDepth_ == 0) DropTail(d.type, current_.text.size());
      recorders_.back().active = false;  // the parameters stay out of D's type
      ++parenDepth_;
      ParameterList();
      --parenDepth_;
      recorders_.back().active = true;
      if (parenDepth_ > 0) {
        // Its ')' was read with the recorder off. The parameter "void (*cb)(int)" is thus stored
        // as "void (*)()", the inner parameters left out.
        d.type += ")";
      } else {
        // From here a section keyword may follow the ')' directly without counting as a failure.
        PopStops(5);
      }
      Expect(kTokClose);
    }
    // With kTokEnd as a stop, a missing ']' leaves the loop by an exception.
    if (current_.code == kTokBracketOpen) {
      while (current_.code != kTokBracketClose) NextToken();
      Expect(kTokBracketClose);
    }
  }

  // Entered with '(' current; Declaration's first NextToken steps over it, and later over each
  // separator. At depth 2 or more, tokens are only skipped up to the first ')'.
  void ParameterList() {
    while (current_.code != kTokClose) {
      if (parenDepth_ < 2) {
        DeclPac d;
        if (!Declaration(d)) return;
        out_.AppendParameter(Parameter(d.type, d.name));
        ++parametersRead_;
        // An ellipsis straight after a parameter reads as if a comma stood before it.
        if (current_.code == kTokEllipsis) UngetToken(kTokComma, ",");
      } else {
        NextToken();
      }
    }
  }

  FuncDescription& out_;
  std::string_view text_;
  std::size_t position_ = 0;
  DescToken previous_;
  DescToken current_;
  DescToken lookAhead_;
  bool skipBlanks_ = true;
  std::vector<Recorder> recorders_;
  // Tokens that end the prototype with a failure while it is incomplete.
  std::vector<int> stops_;
  int parenDepth_ = 0;
  int declDepth_ = 0;
  unsigned parametersRead_ = 0;
  std::string functionName_;
  bool nameSeen_ = false;
};

}  // namespace

void ParseFuncDesc(FuncDescription& description, std::string_view text) {
  // The text ends at its first NUL.
  Parser(description, text.substr(0, text.find('\0'))).Block();
}

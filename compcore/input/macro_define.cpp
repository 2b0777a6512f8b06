// The #define directive and the predefined macros.
#include <cstring>
#include <string>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/compile_job.h"
#include "image/download_listing.h"
#include "isa/cpu_kind.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_expand.h"
#include "compcore/input/macro_history.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "image/map_file.h"
#include "resources/message_names.h"

namespace {

// parseDefine refuses these four names, so a #define directive cannot replace them; the comparison
// is case-sensitive.
bool IsBuiltinName(const char* name) {
  return std::strcmp(name, "__LINE__") == 0 || std::strcmp(name, "__FILE__") == 0 ||
         std::strcmp(name, "__TIME__") == 0 || std::strcmp(name, "__DATE__") == 0;
}

// Moves cursor and column together, and stays put on the terminating 0, so repeated calls at the
// end never run past the text.
char TakeChar() {
  char c = *gSrcCursor;
  if (c != 0) {
    ++gSrcCursor;
    ++gSrcColumn;
  }
  return c;
}

void SkipLineBlanks() {
  char* before = gSrcCursor;
  SkipBlanksAt(&gSrcCursor);
  gSrcColumn = static_cast<i16>(gSrcColumn + (gSrcCursor - before));
}

// Adds a character of the text to a body with markers: an escape byte is
// doubled, so that it never reads as a marker.
void PutText(std::string& body, char c) {
  body += c;
  if (c == kParamMarker) body += c;
}

// Rebuilds a body with parameter uses replaced by markers.
std::string MarkParameters(const std::vector<std::string>& params) {
  std::string body;
  while (*gSrcCursor != 0) {
    char c = *gSrcCursor;
    // The name is read whole, so a parameter n is not replaced inside a longer name such as next.
    if (IsIdentStart(c)) {
      const char* start = gSrcCursor;
      char name[kMaxIdentifierBytes + 1];
      FrontEnd().ReadIdentifier(name);
      int index = -1;
      for (size_t j = 0; j < params.size(); ++j)
        if (params[j] == name) index = static_cast<int>(j);
      if (index >= 0) {
        // With parameters a and b, a+b is stored as marker 0 marker, +, marker 1 marker;
        // ParamMarkerAt accepts an index only between two escape bytes.
        body += kParamMarker;
        body += std::to_string(index);
        body += kParamMarker;
      } else {
        body.append(start, static_cast<size_t>(gSrcCursor - start));
      }
      continue;
    }
    bool escaped = !body.empty() && body.back() == '\\';
    if ((c == '"' || c == '\'') && !escaped) {
      // A quote that marks an alternate register opens no literal, so parameters after it are
      // still replaced.
      if (c == '\'' && IsAltRegisterQuote((body + "'").c_str(), 0) == 1) {
        body += TakeChar();
        continue;
      }
      body += TakeChar();
      while (*gSrcCursor != 0) {
        char d = TakeChar();
        PutText(body, d);
        // The character after a backslash is copied along with it, so an escaped quote does not
        // end the literal.
        if (d == '\\' && *gSrcCursor != 0) {
          PutText(body, TakeChar());
          continue;
        }
        if (d == c) break;
      }
      continue;
    }
    // Without this, the x of 0xab would start an identifier, and a parameter named xab would be
    // replaced inside the number.
    if (c == '0') {
      body += TakeChar();
      if (*gSrcCursor == 'x' || *gSrcCursor == 'X') {
        body += TakeChar();
        while (IsIdentChar(*gSrcCursor)) body += TakeChar();
      }
      continue;
    }
    PutText(body, TakeChar());
    // The second byte of a double-byte character is copied unexamined, since it may look like a
    // quote or a letter.
    if (IsLeadByte(c) && *gSrcCursor != 0) body += TakeChar();
  }
  return body;
}

}  // namespace

void parseDefine() {
  char name[kMaxIdentifierBytes + 1];
  int n = FrontEnd().ReadIdentifier(name);
  if (n == 0 || IsBuiltinName(name)) {
    FrontEnd().ReportNameError(n == 0 ? "" : name);
    return;
  }
  std::vector<std::string> params;
  u8 functionLike = 0;
  // The parenthesis must touch the name: F(x) takes a parameter, while F (x) is an object-like
  // macro whose body is (x).
  if (*gSrcCursor == '(') {
    functionLike = 1;
    TakeChar();
    char taken = 0;
    for (;;) {
      char param[kMaxIdentifierBytes + 1];
      if (FrontEnd().ReadIdentifier(param) == 0) {
        // Only an empty list F() may lack a name; F(a,) is reported, but parsing resumes at the
        // next comma or parenthesis and can still define the macro.
        if (!(*gSrcCursor == ')' && params.empty())) {
          ReportErrorHere(kMsgParamNameExpected);
          char* before = gSrcCursor;
          SkipToStopChar(",)", &gSrcCursor);
          gSrcColumn = static_cast<i16>(gSrcColumn + (gSrcCursor - before));
        }
        taken = TakeChar();
      } else {
        if (static_cast<int>(params.size()) == kMaxMacroParams) {
          ReportErrorHere(kMsgTooManyParams, kMaxMacroParams);
          return;
        }
        for (const std::string& p : params)
          if (p == param) {
            ReportErrorHere(kMsgDuplicateName, param);
            return;
          }
        taken = TakeChar();
        params.emplace_back(param);
      }
      if (IsBlankChar(taken)) {
        SkipLineBlanks();
        taken = TakeChar();
      }
      if (taken != ',') break;
    }
    if (taken != ')') {
      ReportErrorHere(kMsgCloseParenExpected);
      return;
    }
  }
  char after = *gSrcCursor;
  // The end of the line is accepted here and gives an empty body.
  if (after != 0 && (CharClass(after) & kClassBlankOrNewline) == 0) {
    ReportErrorHere(kMsgBadAfterName, after);
    return;
  }
  SkipLineBlanks();
  AddMacroEntry(name);
  // The old definition must be captured before Define replaces it, because RecordMacroChange needs
  // it.
  const MacroDefinition before = CurrentMacroDefinition(name);
  if (params.empty()) {
    // Without parameters the body is stored as written, escape bytes undoubled; WalkBody looks for
    // markers only when paramCount is above 0.
    gMacroTable.Define(name, gSrcCursor, 0, functionLike);
  } else {
    std::string body = MarkParameters(params);
    gMacroTable.Define(name, body.c_str(), static_cast<i16>(params.size()), functionLike);
  }
  RecordMacroChange(name, before);
}

namespace {
// The order matters: a name's index is both its macro value (Z180 is 0, I80386 is 5) and the
// CpuKindNumber that selects it.
const char* const kCpuNames[] = {"Z180", "QNK", "I8086", "I80186", "I80286", "I80386"};
}  // namespace

void DefineTargetCpuMacro() {
  UndefineMacro("TARGETCPU");
  DefineMacro("TARGETCPU", kCpuNames[CpuKindNumber(gTargetCpuKind)]);
}

void DefinePredefinedMacros() {
  // Comes before the table is cleared, since it resets activeCount through the pointers in
  // gActiveMacros.
  ResetExpansionState();
  if (gCompilingBios != 0) {
    gMacroTable.Clear(0);
    ClearMacroHistory();
    for (int i = 0; i < 6; ++i) {
      char value[2] = {static_cast<char>('0' + i), 0};
      DefineMacro(kCpuNames[i], value);
    }
    DefineTargetCpuMacro();
  }
  DefineMacro("NO_BIOS", !gIncludeBiosFlag ? "1" : "0");
  DefineMacro("DEBUG_RST", gRunMode == 1 ? "0" : "1");
  DefineMacro("_TARGETLESS_COMPILE_", gTargetlessCompile != 0 ? "1" : "0");
}

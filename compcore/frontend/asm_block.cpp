#include "compcore/frontend/asm_block.h"

#include <string>

#include "codegen/emit_helpers.h"
#include "compcore/frontend/emission.h"
#include "compcore/frontend/text_helpers.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/char_class.h"
#include "compcore/input/directives.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/source_mode.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"

namespace {

bool MatchWordAt(const char* text, const char* word) {
  std::size_t n = std::char_traits<char>::length(word);
  return std::char_traits<char>::compare(text, word, n) == 0 && !IsIdentChar(text[n]);
}

// The assembler's reports on a line of the program join the compiler's
// diagnostics at the line; a fatal one goes on where it went (it ends the
// compile), and a segment without an origin is the build's business (the
// Z180's BIOS places its code by the memory map, without origins).
class LineReports {
 public:
  LineReports() {
    AsmReportSink* previous = &previous_;
    previous_ = SetAsmReportSink([previous](const AsmDiagnostic& d) {
      bool ofLine = d.severity != AsmSeverity::Fatal && d.number != kMsgNoSegmentOrigin;
      if (ofLine) ReportTextHere(Kind(d.severity), d.text.c_str(), d.number);
      if (*previous) (*previous)(d);
    });
  }
  ~LineReports() { SetAsmReportSink(std::move(previous_)); }
  LineReports(const LineReports&) = delete;
  LineReports& operator=(const LineReports&) = delete;

 private:
  // The kind of ReportTextHere: 0 error, 1 serious, 2 trivial warning.
  static int Kind(AsmSeverity severity) {
    switch (severity) {
      case AsmSeverity::Error: return 0;
      case AsmSeverity::Trivial: return 2;
      default: return 1;
    }
  }
  AsmReportSink previous_;
};

void AssembleCurrentLine(u8 debug) {
  LineReports reports;
  AssembleTraced(gSrcCursor, debug != 0);
}

void SkipLineBlanks() {
  while (*gSrcCursor == ' ' || *gSrcCursor == '\t') ++gSrcCursor;
}

bool AtEndasm() { return MatchWordAt(gSrcCursor, "#endasm"); }

}  // namespace

void CompileAsmBlock(u8 debug, u8 oneLine) {
  ScopedValue mode(gAsmMode, static_cast<i16>(0));
  ClearConditionState();
  if (oneLine != 0) {
    AssembleCurrentLine(debug);
  } else {
    for (;;) {
      ReadNextLine();
      if (gEndOfInput != 0) {
        ClearBlockStack();
        break;
      }
      SkipLineBlanks();
      // A directive inside the block is carried out; the line after it is
      // the next one to assemble.
      if (*gSrcCursor == '#' && !AtEndasm()) {
        DispatchDirective();
        if (gEndOfInput != 0) continue;
        SkipLineBlanks();
      }
      if (AtEndasm()) {
        MatchToken("#endasm");
        MatchBlock(11, GetSourceLine(), GetSourceColumn());
        break;
      }
      AssembleCurrentLine(debug);
    }
  }
  DiscardCurrentLine();
  ClearConditionState();
}

void ReportUnknownAsmOption() {
  std::string word;
  if (IsIdentStart(*gSrcCursor)) {
    while (IsIdentChar(*gSrcCursor)) {
      word.push_back(*gSrcCursor);
      ConsumeChar();
    }
  } else {
    word.push_back(*gSrcCursor);
    ConsumeChar();
  }
  ReportErrorHere(kMsgAsmOptionUnknown, word.c_str());
}

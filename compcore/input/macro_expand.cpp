#include "compcore/input/macro_expand.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compcore/input/char_class.h"
#include "compcore/input/escape_sequence.h"
#include "asm/source_mode.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/input/unchanged_prefix.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

i16 gExpansionDepth = 0;
macroinfo* gActiveMacros[kActiveMacroSlots] = {};
i16 gActiveMacroCount = 0;
namespace {
TextBuffer gExpandedLineStore;
PositionBuffer gExpandedLineLinesStore;
PositionBuffer gExpandedLineColumnsStore;
}  // namespace
TextBuffer* gExpandedLine = &gExpandedLineStore;
PositionBuffer* gExpandedLineLines = &gExpandedLineLinesStore;
PositionBuffer* gExpandedLineColumns = &gExpandedLineColumnsStore;
TextBuffer* gExpansionOutput = nullptr;
TextBuffer* gMacroResult = nullptr;
PositionBuffer gAltLineMaps[2];
PositionBuffer gAltColumnMaps[2];
i16 gAltMapToggle = 0;
TextBuffer gIdentifierBuffer;
ReuseExpandableBuffers<char> gCharBufferPool(48);
ReuseExpandableBuffers<unsigned short> gPositionBufferPool(16);

namespace {

constexpr int kMaxArgs = 32;
// Arguments are expanded on their own before they replace their parameter,
// so a call nested n deep in arguments is read n times. The bytes so read for
// one line are bounded, which keeps the cost of a line linear in its length;
// past the bound the line ends with the buffer's fatal error, as a line whose
// expansion is too large. (Each level of nesting also adds two markers, 8
// bytes, to the result: a nesting of more than about 8,190 levels never fits
// a buffer anyway.)
constexpr i32 kMaxArgumentBytesPerLine = 16 * kExpandableBufferLimit;
i32 gArgumentBytesRead = 0;

// Every buffer the expander takes from the pools, so that an expansion ended
// by a fatal error leaks nothing.
std::vector<TextBuffer*> gTakenText;

// The expander's own buffers carry markers.
TextBuffer* TakeText() {
  TextBuffer* b = gCharBufferPool.Take();
  b->markers = 1;
  gTakenText.push_back(b);
  return b;
}

void GiveText(TextBuffer* b) {
  for (size_t i = gTakenText.size(); i-- > 0;)
    if (gTakenText[i] == b) {
      gTakenText.erase(gTakenText.begin() + static_cast<std::ptrdiff_t>(i));
      gCharBufferPool.Give(b);
      return;
    }
}

// The characters of a buffer with markers.
int CountVisible(const char* p, int n) {
  int visible = 0;
  for (int i = 0; i < n;) {
    int size = MarkedUnitSize(p + i, n - i);
    if (size != kMarkerSize) ++visible;
    i += size;
  }
  return visible;
}

u16 MapAt(const PositionBuffer* map, int index) {
  if (map == nullptr || map->end == 0) return 0;
  if (index < 0) index = 0;
  return index < map->end ? map->data[index] : map->data[map->end - 1];
}

// Depth-1 bookkeeping: output character i came from input visible character
// inBase + (i - outBase), whose position the input maps hold.
struct MapTrack {
  PositionBuffer* inLines = nullptr;
  PositionBuffer* inColumns = nullptr;
  int outBase = 0;
  int inBase = 0;
};

void SyncOutputMaps(const MapTrack& t, int upTo) {
  if (gExpandedLineLines->end > upTo) {
    gExpandedLineLines->Truncate(upTo);
    gExpandedLineColumns->Truncate(upTo);
  }
  const int from = gExpandedLineLines->end;
  const int first = t.inBase + (from - t.outBase);
  const int count = upTo - from;
  if (count > 0 && first >= 0 && t.inLines != nullptr && t.inColumns != nullptr && first + count <= t.inLines->end &&
      first + count <= t.inColumns->end) {
    gExpandedLineLines->PutBlock(t.inLines->data + first, count);
    gExpandedLineColumns->PutBlock(t.inColumns->data + first, count);
    return;
  }
  for (int i = from; i < upTo; ++i) {
    int index = t.inBase + (i - t.outBase);
    gExpandedLineLines->Put(MapAt(t.inLines, index));
    gExpandedLineColumns->Put(MapAt(t.inColumns, index));
  }
}

// The map of a new input: the replacement's characters at the macro name's
// position, then the positions of the rest of the old input (another map).
void BuildReplacementMap(PositionBuffer* map, u16 namePosition, int replacementVisible, const PositionBuffer* rest,
                         int restStart) {
  map->Reset();
  map->Fill(namePosition, replacementVisible);
  if (restStart < 0) restStart = 0;
  if (restStart < rest->end) map->PutBlock(rest->data + restStart, rest->end - restStart);
}

// Slots above `last` are empty: the end of a line empties the ones it used.
void EmptyActiveSlots(int last = kActiveMacroSlots - 1) {
  for (int k = 1; k <= last; ++k) {
    if (gActiveMacros[k] != nullptr) gActiveMacros[k]->activeCount = 0;
    gActiveMacros[k] = nullptr;
  }
  gActiveMacroCount = 0;
}

bool StartsWithAsm(const char* p) { return std::strncmp(p, "asm", 3) == 0 && !IsIdentChar(p[3]); }

// Joins "ab" "cd" into "abcd" in the expanded line. Each piece's escapes
// are its own: with decodeEscapes, a numeric escape that ends a piece is
// written as three octal digits, so that the next piece's first characters
// do not lengthen it ("\x1b" "A" is ESC and A, not one byte 1BAh).
void JoinAdjacentLiterals(bool decodeEscapes) {
  static TextBuffer joined;
  static PositionBuffer lines;
  static PositionBuffer columns;
  joined.Reset();
  lines.Reset();
  columns.Reset();
  const char* d = gExpandedLine->data;
  int n = gExpandedLine->end;
  auto putAt = [&](char c, int i) {
    joined.Put(c);
    lines.Put(MapAt(gExpandedLineLines, i));
    columns.Put(MapAt(gExpandedLineColumns, i));
  };
  auto put = [&](int i) { putAt(d[i], i); };
  // The backslash of the piece's last escape: its place in the line and in the joined text.
  int escapeIn = -1;
  int escapeOut = -1;
  auto closeEscapeAtJoin = [&](int quote) {
    if (!decodeEscapes || escapeIn < 0) return;
    const std::string rest(d + escapeIn + 1, d + quote);
    const EscapeSequence e = ReadEscapeSequence(rest.c_str());
    if (!e.numeric || e.fault != EscapeFault::kNone || e.length != static_cast<int>(rest.size())) return;
    char octal[4];
    WriteOctalEscape(static_cast<u8>(e.value), octal);
    joined.Truncate(escapeOut);
    lines.Truncate(escapeOut);
    columns.Truncate(escapeOut);
    for (char c : octal) putAt(c, escapeIn);
  };
  bool inLiteral = false;
  char quote = 0;
  for (int i = 0; i < n;) {
    char c = d[i];
    if (!inLiteral) {
      if (c == '"' || c == '\'') {
        inLiteral = true;
        quote = c;
        escapeIn = -1;
      }
      put(i++);
      continue;
    }
    if (c == '\\' && i + 1 < n) {
      escapeIn = i;
      escapeOut = joined.end;
      put(i++);
      put(i++);
      continue;
    }
    if (c == quote) {
      inLiteral = false;
      if (quote == '"') {
        int j = i + 1;
        while (j < n && IsBlankChar(d[j])) ++j;
        if (j < n && d[j] == '"') {
          closeEscapeAtJoin(i);
          i = j + 1;
          inLiteral = true;
          escapeIn = -1;
          continue;
        }
      }
    }
    put(i++);
  }
  gExpandedLine->Clear();
  gExpandedLine->PutBlock(joined.data, joined.end);
  gExpandedLineLines->Clear();
  gExpandedLineLines->PutBlock(lines.data, lines.end);
  gExpandedLineColumns->Clear();
  gExpandedLineColumns->PutBlock(columns.data, columns.end);
}

// Reads a parameter marker (escape, decimal index below paramCount, escape)
// at p; returns its length and the index, or 0 when none stands there.
int ParamMarkerAt(const char* p, int paramCount, int* index) {
  if (paramCount == 0 || p[0] != kParamMarker) return 0;
  int i = 1;
  int value = 0;
  while (p[i] >= '0' && p[i] <= '9' && value < paramCount) value = value * 10 + (p[i++] - '0');
  if (i == 1 || value >= paramCount || p[i] != kParamMarker) return 0;
  *index = value;
  return i + 1;
}

void AppendStringized(const TextBuffer* arg) {
  gMacroResult->Put('"');
  bool inLiteral = false;
  bool escaped = false;
  char quote = 0;
  const char* d = arg->data;
  for (int i = 0; i < arg->end;) {
    int size = MarkedUnitSize(d + i, arg->end - i);
    if (size == kMarkerSize) {
      gMacroResult->PutBlock(d + i, size);
      i += size;
      continue;
    }
    char c = d[i];
    i += size;
    if (c == '"') {
      gMacroResult->Put('\\');
      gMacroResult->Put('"');
    } else if (c == '\\' && inLiteral) {
      gMacroResult->Put('\\');
      gMacroResult->Put('\\');
    } else {
      gMacroResult->PutText(c);
    }
    if (!inLiteral) {
      if (c == '"' || c == '\'') {
        inLiteral = true;
        quote = c;
        escaped = false;
      }
    } else if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == quote) {
      inLiteral = false;
    }
  }
  gMacroResult->Put('"');
}

// Expands an argument on its own (it is read in place, from its start) and
// appends the result.
void AppendPreExpanded(TextBuffer* arg) {
  gArgumentBytesRead += arg->end;
  if (gArgumentBytesRead > kMaxArgumentBytesPerLine) ReportBufferTooLong();
  arg->pos = 0;
  arg->hiddenBytes = 0;
  arg->pushedBack = 0;
  arg->current = 0;
  arg->pendingMarks.clear();
  TextBuffer* expanded = TakeText();
  {
    // The expansion writes into `expanded` and may move the result buffer:
    // both come back, also when it throws.
    ScopedValue output(gExpansionOutput, expanded);
    ScopedValue result(gMacroResult, gMacroResult);
    ReadExpandedLine(arg);
  }
  gMacroResult->PutBlock(expanded->data, expanded->end);
  GiveText(expanded);
}

void WalkBody(const macroinfo* macro, const std::vector<TextBuffer*>& args) {
  const char* p = macro->body;
  const int paramCount = macro->paramCount;
  bool pasteNext = false;
  while (*p != 0) {
    const char* q = p;
    while (IsBlankChar(*q)) ++q;
    if (q[0] == '#' && q[1] == '#') {
      p = q + 2;
      while (IsBlankChar(*p)) ++p;
      pasteNext = true;
      continue;
    }
    int index = 0;
    if (int len = ParamMarkerAt(q, paramCount, &index)) {
      TextBuffer* arg = index < static_cast<int>(args.size()) ? args[static_cast<size_t>(index)] : nullptr;
      const char* r = q + len;
      while (IsBlankChar(*r)) ++r;
      bool pasteBefore = r[0] == '#' && r[1] == '#';
      if (pasteBefore || pasteNext) {
        if (pasteBefore) gMacroResult->PutBlock(p, static_cast<int>(q - p));
        if (arg != nullptr) gMacroResult->PutBlock(arg->data, arg->end);
        pasteNext = false;
        p = pasteBefore ? r : q + len;
      } else {
        gMacroResult->PutBlock(p, static_cast<int>(q - p));
        if (arg != nullptr) AppendPreExpanded(arg);
        p = q + len;
      }
      continue;
    }
    if (q[0] == '#') {
      const char* r = q + 1;
      while (IsBlankChar(*r)) ++r;
      if (int len = ParamMarkerAt(r, paramCount, &index)) {
        if (index < static_cast<int>(args.size())) AppendStringized(args[static_cast<size_t>(index)]);
        p = r + len;
        continue;
      }
    }
    if (paramCount > 0 && p[0] == kParamMarker && p[1] == kParamMarker) {
      gMacroResult->PutText(kParamMarker);  // an escape byte of the text itself
      p += 2;
      continue;
    }
    gMacroResult->PutText(*p);
    if (IsLeadByte(*p) && p[1] != 0) gMacroResult->PutText(*++p);
    ++p;
  }
}

// One level of ReadExpandedLine, left the same way on every way out, an
// exception included: the depth comes back, the caller's input stops feeding
// the expander's buffers, and the end of a line's expansion leaves no macro
// active. (Buffers taken by an expansion that threw go back to the pool with
// the next reset.)
// What a level of expansion leaves as it ends: its input records and marks
// nothing, and after the top level no macro is active.
void LeaveExpansionLevel(TextBuffer* input, bool topLevel) {
  input->recorder = nullptr;
  input->markEcho = nullptr;
  input->applyMarks = 0;
  input->echoMarks = 0;
  if (!topLevel) return;
  EmptyActiveSlots(gActiveMacroCount);
  gMacroResult = nullptr;
}

class ExpansionLevel {
 public:
  explicit ExpansionLevel(TextBuffer* input) : input_(input), depth_(gExpansionDepth, gExpansionDepth + 1) {}
  ~ExpansionLevel() { LeaveExpansionLevel(input_, gExpansionDepth == 1); }
  ExpansionLevel(const ExpansionLevel&) = delete;
  ExpansionLevel& operator=(const ExpansionLevel&) = delete;

 private:
  TextBuffer* input_;
  ScopedValue<i16> depth_;
};

// Reads the arguments of a function-like invocation after its '('; *closed
// tells whether its ')' came before the text (or the input) ended.
std::vector<TextBuffer*> ReadArguments(TextBuffer* reader, bool* closed) {
  *closed = true;
  std::vector<TextBuffer*> args;
  int nest = 1;
  bool done = false;
  while (!done) {
    if (static_cast<int>(args.size()) == kMaxArgs) {
      ReportErrorHere(kMsgTooManyArgs);
      reader->echoMarks = 0;
      for (;;) {
        char c = reader->GetChar();
        if (c == ')') break;
        if (c == 0 && (reader->refill == 0 || gEndOfInput != 0)) break;
      }
      break;
    }
    TextBuffer* arg = TakeText();
    args.push_back(arg);
    reader->echoMarks = 1;
    reader->markEcho = arg;
    char c = reader->SkipBlanks(1);
    char prev = 0;
    for (;;) {
      // A 0 is the end of a line the reader refills past, else the end.
      if (c == 0 && (reader->refill == 0 || gEndOfInput != 0)) {
        *closed = false;
        done = true;
        break;
      }
      if (c == 0 || IsBlankChar(c)) {
        arg->Put(' ');
      } else if (c == '(') {
        ++nest;
        arg->PutText(c);
      } else if (c == ')') {
        if (--nest == 0) {
          done = true;
          break;
        }
        arg->PutText(c);
      } else if (c == ',' && nest == 1) {
        break;
      } else if ((c == '"' || c == '\'') && prev != '\\') {
        arg->PutText(c);
        reader->echoMarks = 0;
        for (;;) {
          char d = reader->GetChar();
          if (d == 0) break;
          arg->PutText(d);
          if (d == '\\') {
            char e = reader->GetChar();
            if (e == 0) break;
            arg->PutText(e);
            continue;
          }
          if (d == c) break;
        }
        reader->echoMarks = 1;
      } else {
        arg->PutText(c);
        if (IsLeadByte(c)) {
          char t = reader->GetChar();
          if (t != 0) arg->PutText(t);
        }
      }
      prev = c;
      c = reader->GetChar();
    }
    arg->TrimTrailingBlanks();
  }
  reader->echoMarks = 0;
  reader->markEcho = nullptr;
  return args;
}

// Where the cursor stands in the text of input (0 when elsewhere).
int CursorOffsetIn(const TextBuffer* input) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(gSrcCursor);
  const uintptr_t base = reinterpret_cast<uintptr_t>(input->data);
  return (at >= base && at <= base + input->end) ? static_cast<int>(at - base) : 0;
}

// A logical line that no macro changes, read from its first character, is its
// own expansion: it stays the current line, its maps cut to its text.
bool CanStayInPlace(const TextBuffer* input) {
  return input == gLogicalLine && gLineAlreadyRead == 0 && input->pos == 0 &&
         gLogicalLineLines->end >= input->end && gLogicalLineColumns->end >= input->end;
}

// The logical line, as its reader found it, is all unchanged with no
// literal, as FindUnchangedPrefix would find it (which leaves a 0 at the end
// of the text to the expander).
bool ReaderFoundNoMacro(const TextBuffer* input) {
  return input == gLogicalLine && LogicalLineNamesNoMacro() &&
         (input->end == input->pos || input->data[input->end - 1] != '0');
}

void KeepLogicalLineAsExpanded(TextBuffer* input) {
  input->pos = input->end;
  input->current = 0;
  input->pendingMarks.clear();
  gLogicalLineLines->Truncate(input->end);
  gLogicalLineColumns->Truncate(input->end);
  gSrcLineMap = gLogicalLineLines;
  gSrcColumnMap = gLogicalLineColumns;
  SetCurrentLine(input->data);
  gLogicalLineExpanded = 1;
}

// The top level's way with a logical line that names no macro and is read
// from its first character, as ReadExpandedLine would take it, without
// setting up an expansion: false (having only trimmed the line's trailing
// blanks and moved the cursor past blanks) for any other line.
bool KeptLogicalLineInPlace(TextBuffer* input) {
  if (gExpansionDepth != 0 || input != gLogicalLine || gLineAlreadyRead != 0 || input->markers != 0 ||
      gExpandedLine->markers != 0 || !LogicalLineNamesNoMacro())
    return false;
  // Naming no macro, the line holds no quote: neither the check of a
  // literal across lines nor its note applies.
  input->TrimTrailingBlanks();
  SkipBlanksAt(&gSrcCursor);
  if (CursorOffsetIn(input) != 0) return false;
  input->pos = 0;
  if (!ReaderFoundNoMacro(input) || gLogicalLineLines->end < input->end || gLogicalLineColumns->end < input->end)
    return false;
  gArgumentBytesRead = 0;
  input->pushedBack = 0;
  input->hiddenBytes = 0;
  input->refill = 0;
  KeepLogicalLineAsExpanded(input);
  LeaveExpansionLevel(input, true);
  return true;
}

}  // namespace

void ApplyExpansionMarker(signed char m, int direction) {
  int k = m < 0 ? -m : m;
  if (k < 1 || k >= kActiveMacroSlots || gActiveMacros[k] == nullptr) return;
  gActiveMacros[k]->activeCount = static_cast<i16>(gActiveMacros[k]->activeCount + (m < 0 ? 1 : -1) * direction);
}

int expandMacroCall(TextBuffer* reader, macroinfo* macro, i16* consumed, const MacroCallSite& site) {
  gMacroResult = TakeText();
  reader->applyMarks = 0;
  std::vector<TextBuffer*> args;
  bool closed = true;
  if (macro->isFunctionLike != 0) {
    if (gExpansionDepth == 1) reader->refill = 1;
    // The call's text is cut from the output afterwards: it is not recorded.
    TextBuffer* recorder = reader->recorder;
    reader->recorder = nullptr;
    args = ReadArguments(reader, &closed);
    reader->recorder = recorder;
    reader->refill = 0;
  }
  auto giveArgs = [&] {
    for (TextBuffer* a : args) GiveText(a);
  };
  // A call whose ')' never comes is reported at its name and disappears.
  if (!closed) {
    if (site.line != 0) {
      ReportErrorAt(site.line, site.column, kMsgMacroCallUnclosed, site.name);
    } else {
      ReportErrorHere(kMsgMacroCallUnclosed, site.name);
    }
    giveArgs();
    return 1;
  }
  int count = static_cast<int>(args.size());
  bool countOk = count == macro->paramCount || (macro->paramCount == 0 && count == 1 && args[0]->end == 0);
  if (!countOk) {
    ReportErrorHere(kMsgArgCount);
    giveArgs();
    return 1;
  }
  int slot = 1;
  while (slot < kActiveMacroSlots && gActiveMacros[slot] != nullptr && gActiveMacros[slot] != macro) ++slot;
  if (slot >= kActiveMacroSlots) {
    ReportErrorHere(kMsgTooManyActive, kActiveMacroSlots - 1);
    giveArgs();
    return 1;
  }
  gActiveMacros[slot] = macro;
  if (slot > gActiveMacroCount) gActiveMacroCount = static_cast<i16>(slot);
  gMacroResult->PutMarker(static_cast<signed char>(-slot));
  WalkBody(macro, args);
  giveArgs();
  gMacroResult->PutMarker(static_cast<signed char>(slot));
  if (consumed != nullptr && reader->refilled != 0) *consumed = static_cast<i16>(reader->VisibleConsumed());
  return 1;
}

void ReadExpandedLine(TextBuffer* input) {
  if (KeptLogicalLineInPlace(input)) return;
  ExpansionLevel level(input);
  const int depth = gExpansionDepth;
  TextBuffer* const callerInput = input;
  TextBuffer* out = nullptr;
  MapTrack track;
  if (depth == 1) {
    gLogicalLineExpanded = 0;
    gArgumentBytesRead = 0;
    input->TrimTrailingBlanks();
    out = gExpandedLine;
    track.inLines = gLogicalLineLines;
    track.inColumns = gLogicalLineColumns;
    gSrcLineMap = track.inLines;
    gSrcColumnMap = track.inColumns;
    SkipBlanksAt(&gSrcCursor);
    const int offset = CursorOffsetIn(input);
    input->pos = static_cast<u16>(offset);
    input->pushedBack = 0;
    input->hiddenBytes = 0;
    track.inBase = offset;
    input->echoMarks = 0;
    input->markEcho = nullptr;
  } else {
    out = gExpansionOutput;
    input->echoMarks = 1;
    input->markEcho = out;
  }
  input->recorder = out;
  input->applyMarks = 1;
  input->refill = 0;
  // What no macro changes is copied in one block; reading goes on from there.
  UnchangedPrefix prefix;
  if (depth == 1 && input->markers == 0 && out->markers == 0) {
    if (ReaderFoundNoMacro(input) && CanStayInPlace(input)) {
      KeepLogicalLineAsExpanded(input);
      return;
    }
    prefix = FindUnchangedPrefix(input->data + input->pos, input->end - input->pos);
    if (prefix.length == input->end - input->pos && prefix.doubleQuoted < 2 && CanStayInPlace(input)) {
      KeepLogicalLineAsExpanded(input);
      return;
    }
  }
  if (depth == 1) {
    out->Reset();
    gExpandedLineLines->Reset();
    gExpandedLineColumns->Reset();
  }
  const bool asmLine = StartsWithAsm(input->data + input->pos);
  char prev = prefix.prev;
  int doubleQuoted = prefix.doubleQuoted;
  if (prefix.length > 0) {
    out->ReserveAsPuts(prefix.length);
    out->PutBlock(input->data + input->pos, prefix.length);
    input->pos = static_cast<u16>(input->pos + prefix.length);
  }
  for (;;) {
    char c = input->GetChar();
    if (c == 0) break;
    if (c == '0') {
      char n = input->GetChar();
      if (n == 0) break;
      bool hex = n == 'x' || n == 'X';
      char d = 0;
      while ((d = input->GetChar()) != 0 && (hex ? IsIdentChar(d) : (d >= '0' && d <= '9'))) {
      }
      input->UngetChar();  // also the end: markers before it stay pending
      prev = '0';
      continue;
    }
    if (!IsIdentStart(c)) {
      if ((c == '"' || c == '\'') && prev != '\\') {
        if (c == '"') ++doubleQuoted;
        bool closed = false;
        for (char d; (d = input->GetChar()) != 0;) {
          if (d == '\\') {
            if (input->GetChar() == 0) break;
            continue;
          }
          if (d == c) {
            closed = true;
            break;
          }
        }
        if (!closed) {
          if (gAsmMode != 0 && !asmLine) {
            const char quote[2] = {c, 0};
            ReportErrorHere(kMsgExpectedText, quote);
          }
          break;
        }
      }
      prev = c;
      continue;
    }
    // An identifier: collect it and see whether it names a macro to expand.
    const int nameStart = out->end - 1;
    u16 nameLine = 0;
    u16 nameColumn = 0;
    if (depth == 1) {
      int index = track.inBase + (nameStart - track.outBase);
      nameLine = MapAt(track.inLines, index);
      nameColumn = MapAt(track.inColumns, index);
    }
    gIdentifierBuffer.Clear();
    gIdentifierBuffer.Put(c);
    char d = c;
    for (;;) {
      if (IsLeadByte(d)) {
        char t = input->GetChar();
        if (t == 0) break;
        gIdentifierBuffer.Put(t);
      }
      d = input->GetChar();
      if (d == 0 || !IsIdentChar(d)) break;
      gIdentifierBuffer.Put(d);
    }
    input->UngetChar();  // also the end, so that closing markers after the name stay pending
    input->applyMarks = 0;
    char name[kMaxIdentifierBytes + 1];
    const int nameLength = gIdentifierBuffer.end < kMaxIdentifierBytes ? gIdentifierBuffer.end : kMaxIdentifierBytes;
    std::memcpy(name, gIdentifierBuffer.data, static_cast<size_t>(nameLength));
    name[nameLength] = 0;
    macroinfo* macro = gMacroTable.Find(name);
    if (macro != nullptr) NoteMacroRead(name);
    bool expand = false;
    bool endLine = false;
    if (macro != nullptr && macro->activeCount <= 0) {
      if (macro->isFunctionLike == 0) {
        expand = true;
      } else {
        if (depth == 1) SyncOutputMaps(track, out->end);
        const int synced = out->end;
        input->refilled = 0;
        if (depth == 1) input->refill = 1;
        char p = input->SkipBlanks(1);
        input->refill = 0;
        if (input->refilled != 0 && depth == 1) {
          // The search read the next logical line: later characters map into it.
          int recorded = out->end - synced;
          track.inLines = gLogicalLineLines;
          track.inColumns = gLogicalLineColumns;
          track.outBase = synced;
          track.inBase = input->VisibleConsumed() - recorded;
        }
        if (p == '(') {
          expand = true;
        } else {
          input->UngetChar();
          if (input->refilled != 0) {
            gLineAlreadyRead = 1;
            endLine = true;
          }
        }
      }
    }
    if (!expand) {
      input->applyMarks = 1;
      prev = name[nameLength - 1];
      if (endLine) {
        if (depth == 1) SyncOutputMaps(track, out->end);
        break;
      }
      continue;
    }
    input->refilled = 0;
    i16 consumed = 0;
    expandMacroCall(input, macro, &consumed, MacroCallSite{name, nameLine, nameColumn});
    const bool argsRefilled = input->refilled != 0;
    if (depth == 1) SyncOutputMaps(track, nameStart);
    out->Truncate(nameStart);
    if (depth == 1) SyncOutputMaps(track, nameStart);
    const int restStart = input->VisibleConsumed();
    PositionBuffer* restLines = argsRefilled ? gLogicalLineLines : track.inLines;
    PositionBuffer* restColumns = argsRefilled ? gLogicalLineColumns : track.inColumns;
    TextBuffer* result = gMacroResult;
    gMacroResult = nullptr;
    const int replacementVisible = CountVisible(result->data, result->end);
    result->Append(*input);
    if (input != callerInput) GiveText(input);
    input = result;
    input->pos = 0;
    input->hiddenBytes = 0;
    input->pushedBack = 0;
    input->current = 0;
    input->pendingMarks.clear();
    if (depth == 1) {
      gAltMapToggle = static_cast<i16>(gAltMapToggle ^ 1);
      PositionBuffer* lines = &gAltLineMaps[gAltMapToggle];
      PositionBuffer* columns = &gAltColumnMaps[gAltMapToggle];
      BuildReplacementMap(lines, nameLine, replacementVisible, restLines, restStart);
      BuildReplacementMap(columns, nameColumn, replacementVisible, restColumns, restStart);
      track.inLines = lines;
      track.inColumns = columns;
      track.inBase = 0;
      track.outBase = out->end;
      input->echoMarks = 0;
      input->markEcho = nullptr;
    } else {
      input->echoMarks = 1;
      input->markEcho = out;
    }
    input->recorder = out;
    input->applyMarks = 1;
    input->refill = 0;
    prev = ' ';
  }
  if (depth == 1) {
    SyncOutputMaps(track, out->end);
    if (input != callerInput) GiveText(input);
    if (doubleQuoted >= 2) JoinAdjacentLiterals(gAsmMode != 0 && !asmLine);
    gSrcLineMap = gExpandedLineLines;
    gSrcColumnMap = gExpandedLineColumns;
    SetCurrentLine(gExpandedLine->data);
  } else if (input != callerInput) {
    GiveText(input);
  }
}

void ResetExpansionState() {
  gAltMapToggle = 0;
  gExpansionDepth = 0;
  gArgumentBytesRead = 0;
  EmptyActiveSlots();
  for (TextBuffer* b : gTakenText) gCharBufferPool.Give(b);
  gTakenText.clear();
  gMacroResult = nullptr;
  gExpansionOutput = nullptr;
}

namespace {
void ResetExpansionSession() {
  ResetExpansionState();
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/macro_expand",
                                                   ResetExpansionState);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/macro_expand",
                                               ResetExpansionSession);
}  // namespace

#include "compcore/input/logical_line.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>

#include "compcore/input/bracket_match.h"
#include "compcore/input/builtin_macros.h"
#include "compcore/input/char_class.h"
#include "asm/source_mode.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

const char* gRawLine = nullptr;
const char* gRawLineOriginal = nullptr;
i32 gRawLineIndex = 0;

namespace {
TextBuffer gLogicalLineStore;
PositionBuffer gLogicalLineLinesStore;
PositionBuffer gLogicalLineColumnsStore;
// A second set: a logical line that is the current line (its own expansion)
// is left there untouched while the next one is read.
TextBuffer gSpareLineStore;
PositionBuffer gSpareLinesStore;
PositionBuffer gSpareColumnsStore;
TextBuffer* gSpareLine = &gSpareLineStore;
PositionBuffer* gSpareLines = &gSpareLinesStore;
PositionBuffer* gSpareColumns = &gSpareColumnsStore;
// What LogicalLineNamesNoMacro tells, valid while the macro table's count of
// first bytes is namesCount.
struct NoMacroNote {
  bool noMacro = false;
  u32 namesCount = 0;
};
NoMacroNote gNoMacro;

void ForgetRawLine() {
  if (gRawLine != nullptr && gRawLine != gRawLineOriginal) delete[] gRawLine;
  gRawLine = nullptr;
  gRawLineOriginal = nullptr;
}

// Warns of what the input stack found in the new physical line.
void ReportRawLineNotes() {
  RawLineNotes notes = gRawLineNotes;
  gRawLineNotes = {0, 0};
  int line = static_cast<u16>(gCurrentLineNo);
  if (notes.nulColumn != 0) ReportSeriousWarningAt(line, notes.nulColumn, kMsgNulByte);
  if (notes.loneCrColumn != 0) ReportSeriousWarningAt(line, notes.loneCrColumn, kMsgLoneCr);
}
}  // namespace

TextBuffer* gLogicalLine = &gLogicalLineStore;
PositionBuffer* gLogicalLineLines = &gLogicalLineLinesStore;
PositionBuffer* gLogicalLineColumns = &gLogicalLineColumnsStore;
u8 gLineAlreadyRead = 0;
bool gReadingLogicalLine = false;
u8 gLogicalLineExpanded = 0;

bool LogicalLineNamesNoMacro() { return gNoMacro.noMacro && gNoMacro.namesCount == gMacroTable.newFirstBytes; }

namespace {
// Makes the next physical line the raw line; false at the end of the input.
bool FetchRawLine() {
  const SourceLineText line = NextSourceLineText();
  if (line.text == nullptr) {
    gEndOfInput = 1;
    return false;
  }
  gRawLineOriginal = line.text;
  gRawLine = CopyWithoutTrailingBlanks(const_cast<char*>(line.text), line.length);
  ++gCurrentLineNo;
  DefineLineMacro(gCurrentLineNo);
  gRawLineIndex = 0;
  ReportRawLineNotes();
  return true;
}
}  // namespace

// The slow path: fetching a new physical line, or its end.
RawCharRecord NextRawCharAtLineEdge() {
  if (gRawLine == nullptr && !FetchRawLine()) return RawCharRecord{0, 0, 0};
  RawCharRecord r{gRawLine[gRawLineIndex], static_cast<u16>(gCurrentLineNo), static_cast<u16>(gRawLineIndex + 1)};
  if (r.c == 0) {
    ForgetRawLine();
  } else {
    ++gRawLineIndex;
  }
  return r;
}

namespace {

// Can c change under macro expansion: a quote, or the first byte of a name?
bool MayExpand(char c) {
  return c == '"' || c == '\'' || gMacroTable.namesByFirstByte[static_cast<unsigned char>(c)] != 0;
}

[[gnu::always_inline]] inline void Append(const RawCharRecord& r) {
  if (MayExpand(r.c)) gNoMacro.noMacro = false;
  gLogicalLine->Put(r.c);
  gLogicalLineLines->Put(r.line);
  gLogicalLineColumns->Put(r.column);
}

void AppendAt(char c, const RawCharRecord& at) { Append(RawCharRecord{c, at.line, at.column}); }

// Bytes that end a run of plain characters: the end of the line, literals,
// comments and the line joiner; and ';' while gAsmMode is 0, where it may
// start a comment (otherwise the reader takes it as it is).
struct RunStopTable {
  bool stops[256] = {};
  constexpr explicit RunStopTable(bool semicolon) {
    for (unsigned char c : {'\0', '"', '\'', '/', '\\'}) stops[c] = true;
    stops[static_cast<unsigned char>(';')] = semicolon;
  }
};
constexpr RunStopTable kAsmRunStops(true);
constexpr RunStopTable kRunStops(false);

// What each byte is to a run: taken as it is (kRunName: and the first byte
// of a macro's name), a blank, or the end of the run (a stop, or a
// double-byte lead byte). Derived from the stops, the character classes and
// the first bytes of the macros' names, again after each change of these.
enum : u8 { kRunPlain, kRunBlank, kRunEnd, kRunName };
struct RunKindTable {
  u8 kinds[2][256];  // [1]: while gAsmMode is 0
  u32 builtFor = 0;
  u32 builtForNames = 0;
  bool built = false;
};
RunKindTable gRunKinds;

void BuildRunKinds() {
  for (int asmStops = 0; asmStops < 2; ++asmStops) {
    const bool* stops = asmStops != 0 ? kAsmRunStops.stops : kRunStops.stops;
    for (int b = 0; b < 256; ++b) {
      const char c = static_cast<char>(b);
      gRunKinds.kinds[asmStops][b] = stops[b] || IsLeadByte(c) ? kRunEnd
                                     : IsBlankChar(c)         ? kRunBlank
                                     : MayExpand(c)           ? kRunName
                                                              : kRunPlain;
    }
  }
  gRunKinds.builtFor = gCharClassBuilds;
  gRunKinds.builtForNames = gMacroTable.newFirstBytes;
  gRunKinds.built = true;
}

const u8* RunKinds() {
  if (!gRunKinds.built || gRunKinds.builtFor != gCharClassBuilds) {
    BuildRunKinds();
  } else if (gRunKinds.builtForNames != gMacroTable.newFirstBytes) {
    // Mostly one byte more since the last line (a definition): that byte's
    // kinds alone change.
    if (gMacroTable.newFirstBytes - gRunKinds.builtForNames == 1) {
      for (auto& kinds : gRunKinds.kinds) {
        u8& kind = kinds[gMacroTable.lastNewFirstByte];
        if (kind == kRunPlain) kind = kRunName;
      }
      gRunKinds.builtForNames = gMacroTable.newFirstBytes;
    } else {
      BuildRunKinds();
    }
  }
  return gRunKinds.kinds[gAsmMode == 0 ? 1 : 0];
}

// The first three non-blank characters of a logical line and the character
// after them: do they start an assembly line ("asm" and a blank)? A run of
// plain characters is noted when the prefix is asked for next, from the
// logical line: the run's blanks that the line drops are blanks not noted.
struct LinePrefix {
  char text[4] = {0, 0, 0, 0};
  int length = 0;
  bool done = false;
  bool asmLine = false;
  int pendingFrom = 0;  // characters of the logical line yet to be noted
  int pendingTo = 0;

  void Note(char c) {
    Flush();
    if (done) return;
    if (length < 3) {
      if (!IsBlankChar(c)) text[length++] = c;
    } else {
      done = true;
      asmLine = text[0] == 'a' && text[1] == 's' && text[2] == 'm' && IsBlankChar(c);
    }
  }
  // Note for each character from p to end, until done.
  void NoteAll(const char* p, const char* end) {
    for (; p < end && length < 3; ++p)
      if (!IsBlankChar(*p)) text[length++] = *p;
    if (p < end && !done) Note(*p);
  }
  void Defer(int from, int to) {
    pendingFrom = from;
    pendingTo = to;
  }
  void Flush() {
    if (pendingFrom == pendingTo) return;
    const char* line = gLogicalLine->data;
    const int from = pendingFrom;
    pendingFrom = pendingTo;
    NoteAll(line + from, line + pendingTo);
  }
};

// Copies count (at least 1) bytes of a run, a few at a time, the last few
// overlapping the ones before: no byte past the run is read.
inline void CopyRunText(char* to, const char* from, int count) {
  constexpr int kWord = 8;
  if (count >= kWord) {
    for (int j = 0; j < count - kWord; j += kWord) std::memcpy(to + j, from + j, kWord);
    std::memcpy(to + count - kWord, from + count - kWord, kWord);
  } else if (count >= kWord / 2) {
    std::memcpy(to, from, kWord / 2);
    std::memcpy(to + count - kWord / 2, from + count - kWord / 2, kWord / 2);
  } else {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

// Eight positions in the lanes of one vector register.
using PositionLanes = u16 __attribute__((vector_size(16)));
constexpr int kPositionLanes = 8;

// The positions of count characters taken from one line at consecutive
// columns from column on. With room, eight at a time, the last eight
// running past count: the entries past it are free and written again later.
inline void PutRunPositions(u16* lines, u16* columns, int count, int room, u16 line, u16 column) {
  if (room < (count + kPositionLanes - 1) / kPositionLanes * kPositionLanes) {
    for (int j = 0; j < count; ++j) {
      lines[j] = line;
      columns[j] = static_cast<u16>(column + j);
    }
    return;
  }
  const PositionLanes lineLanes = PositionLanes{} + line;
  PositionLanes columnLanes = PositionLanes{0, 1, 2, 3, 4, 5, 6, 7} + column;
  for (int j = 0; j < count; j += kPositionLanes) {
    std::memcpy(lines + j, &lineLanes, sizeof lineLanes);
    std::memcpy(columns + j, &columnLanes, sizeof columnLanes);
    columnLanes += kPositionLanes;
  }
}

// Takes the plain characters from raw[*i] on into the three outputs (room
// for `room` of them), a blank after a blank dropped; returns the end of the
// text output, and sets *named when a character read is a kRunName one. The
// characters go in segments: a segment holds no blank after a blank, so it
// is copied as it stands.
[[gnu::always_inline]] inline char* TakePlainRun(const char* raw, int* i, bool prevBlank, const u8* kinds, char* text,
                                                 u16* lines, u16* columns, int room, u16 line, bool* named) {
  auto kind = [kinds](const char* at) { return kinds[static_cast<unsigned char>(*at)]; };
  const char* p = raw + *i;
  int left = room;
  for (;;) {
    if (prevBlank) {
      while (kind(p) == kRunBlank) ++p;
    }
    const char* const start = p;
    u8 k;
    for (;;) {
      k = kind(p);
      if (k == kRunPlain) {
        ++p;
        continue;
      }
      if (k == kRunName) {
        *named = true;
        ++p;
        continue;
      }
      if (k == kRunEnd) break;
      ++p;  // a blank, taken; a blank after it ends the segment
      if (kind(p) == kRunBlank) break;
    }
    int count = static_cast<int>(p - start);
    const bool full = count > left;
    if (full) {
      count = left;
      p = start + count;
    }
    if (count > 0) {
      CopyRunText(text, start, count);
      PutRunPositions(lines, columns, count, left, line, static_cast<u16>(start - raw + 1));
      text += count;
      lines += count;
      columns += count;
      left -= count;
      prevBlank = kind(p - 1) == kRunBlank;
    }
    if (full || k == kRunEnd) break;
  }
  *i = static_cast<int>(p - raw);
  return text;
}

// Takes the plain characters that follow in the physical line straight into
// the logical line and its maps, a blank after a blank dropped, as long as the
// buffers have room without growing; stops before any other character. Each
// character read goes to the prefix until it is done (the one the run stopped
// at for want of room too: the reader reads it again). Returns the last
// character read (prev when none).
char AppendPlainRun(char prev, LinePrefix* prefix) {
  const char* raw = gRawLine;
  if (raw == nullptr) return prev;
  TextBuffer& text = *gLogicalLine;
  PositionBuffer& lines = *gLogicalLineLines;
  PositionBuffer& columns = *gLogicalLineColumns;
  int n = text.pos;
  if (lines.pos != n || columns.pos != n) return prev;
  const int start = n;
  int room = text.capacity;
  if (lines.capacity < room) room = lines.capacity;
  if (columns.capacity < room) room = columns.capacity;
  const int limit = room - 2;  // Put grows at pos + 2 >= capacity
  if (limit <= n) return prev;  // no room before a growth: read one at a time
  const u16 line = static_cast<u16>(gCurrentLineNo);
  const int first = gRawLineIndex;
  const u8* const kinds = RunKinds();
  int i = first;
  bool named = false;
  n = static_cast<int>(TakePlainRun(raw, &i, IsBlankChar(prev), kinds, text.data + n, lines.data + n, columns.data + n,
                                    limit - n, line, &named) -
                       text.data);
  if (named) gNoMacro.noMacro = false;
  prefix->Flush();
  if (!prefix->done) {
    const bool stopped = kinds[static_cast<unsigned char>(raw[i])] == kRunEnd;
    if (prefix->length < 3 && stopped) {
      // The run's non-blank characters are the line's, and so is a blank
      // after its third: noted from the line when asked for.
      prefix->Defer(start, n);
    } else {
      prefix->NoteAll(raw + first, raw + i);
      if (!prefix->done && !stopped) prefix->Note(raw[i]);
    }
  }
  if (i == first) return prev;
  gRawLineIndex = i;
  for (auto* b : {&lines, &columns}) {
    b->pos = b->end = static_cast<u16>(n);
    b->data[n] = 0;
  }
  text.pos = text.end = static_cast<u16>(n);
  text.data[n] = 0;
  return raw[i - 1];
}

// Copies a literal after its opening quote; false when the logical line ended in it.
bool CopyLiteral(char quote) {
  for (;;) {
    RawCharRecord r = NextRawChar();
    if (r.c == 0) return false;
    if (r.c == '\\') {
      RawCharRecord n = NextRawChar();
      if (n.c == 0) {
        if (gEndOfInput != 0) return false;
        continue;  // the literal goes on with the next physical line
      }
      Append(r);
      Append(n);
      continue;
    }
    Append(r);
    if (IsLeadByte(r.c)) {
      RawCharRecord t = NextRawChar();
      if (t.c == 0) return false;
      Append(t);
      continue;
    }
    if (r.c == quote) return true;
  }
}

// Reads on past the bytes of the physical line that are neither stops (by
// the table, which stops at the NUL byte) nor double-byte lead bytes, as
// NextRawChar would read them one by one.
void SkipRawBytes(const bool* stops) {
  const char* raw = gRawLine;
  if (raw == nullptr || gEndOfInput != 0) return;
  int i = gRawLineIndex;
  const int first = i;
  while (!stops[static_cast<unsigned char>(raw[i])] && !IsLeadByte(raw[i])) ++i;
  if (i == first) return;
  gRawLineIndex = i;
}

// What a block comment reads one at a time: its possible end and the end of
// the line.
struct CommentStopTable {
  bool stops[256] = {};
  constexpr CommentStopTable() { stops[0] = stops[static_cast<unsigned char>('*')] = true; }
};
constexpr CommentStopTable kCommentStops;
constexpr bool kLineEndStops[256] = {true};

void SkipBlockComment() {
  for (;;) {
    SkipRawBytes(kCommentStops.stops);
    RawCharRecord r = NextRawChar();
    if (gEndOfInput != 0) return;
    while (r.c == '*') {
      RawCharRecord n = NextRawChar();
      if (n.c == '/') {
        MatchBlock(kBlockComment + 1, n.line, n.column);
        return;
      }
      if (gEndOfInput != 0) return;
      r = n;
    }
    if (IsLeadByte(r.c)) {
      NextRawChar();
      if (gEndOfInput != 0) return;
    }
  }
}

void SkipRestOfPhysicalLine() {
  do {
    SkipRawBytes(kLineEndStops);
  } while (NextRawChar().c != 0);
}

// Does a C statement stand in the assembly line so far: the word "c" at the
// start of the line or of an instruction behind a '$' (outside literals)?
bool IsCLineInAsm() {
  const char* t = gLogicalLine->data;
  int n = gLogicalLine->end;
  bool instructionStart = true;
  char quote = 0;
  for (int i = 0; i < n; ++i) {
    char c = t[i];
    if (quote != 0) {
      if (c == '\\' && i + 1 < n) {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
      continue;
    }
    if (IsBlankChar(c)) continue;
    if (instructionStart && std::toupper(static_cast<unsigned char>(c)) == 'C') {
      char next = i + 1 < n ? t[i + 1] : c;
      if (!IsIdentChar(next)) return true;
    }
    instructionStart = c == '$';
    // An apostrophe behind a name is an alternate-register mark.
    if (c == '"' || (c == '\'' && (i == 0 || !IsIdentChar(t[i - 1])))) quote = c;
  }
  return false;
}

// Clear for a position map: of a buffer's reading state a map only ever
// has the state Reset gives it.
void EmptyPositions(PositionBuffer* map) {
  map->end = map->pos = 0;
  map->data[0] = 0;
}

// Before the logical line is written anew: a logical line that is the
// current line (its own expansion) stays as it is, the new one goes to the
// other stores.
void StartNewLogicalLine() {
  if (gLogicalLineExpanded != 0 && gLineStart == gLogicalLine->data) {
    std::swap(gLogicalLine, gSpareLine);
    std::swap(gLogicalLineLines, gSpareLines);
    std::swap(gLogicalLineColumns, gSpareColumns);
  }
  gLogicalLineExpanded = 0;
}

// Notes where the new logical line's text ends (GetSourceLine's place at
// the end of the input).
void KeepLastTextPosition() {
  int i = static_cast<int>(std::min({gLogicalLine->end, gLogicalLineLines->end, gLogicalLineColumns->end})) - 1;
  while (i >= 0 && IsBlankChar(gLogicalLine->data[i])) --i;
  if (i < 0) return;
  gLastTextLine = gLogicalLineLines->data[i];
  gLastTextColumn = gLogicalLineColumns->data[i];
}

}  // namespace

void expandLine() {
  if (gLineAlreadyRead != 0) {
    gLineAlreadyRead = 0;
    return;
  }
  const ScopedValue reading(gReadingLogicalLine, true);
  StartNewLogicalLine();
  gLogicalLine->Clear();
  EmptyPositions(gLogicalLineLines);
  EmptyPositions(gLogicalLineColumns);
  gNoMacro = {true, gMacroTable.newFirstBytes};
  char prev = ' ';
  LinePrefix prefix;
  bool more = true;
  if (gRawLine == nullptr) {
    // A new physical line mostly starts with a run of plain characters, and
    // mostly is one: then it ends here.
    if (!FetchRawLine()) {
      more = false;
    } else {
      prev = AppendPlainRun(prev, &prefix);
      if (gRawLine[gRawLineIndex] == 0) {
        ForgetRawLine();
        more = false;
      }
    }
  }
  while (more) {
    RawCharRecord r = NextRawChar();
    char c = r.c;
    if (c == 0) break;
    if (!prefix.done) prefix.Note(c);
    const bool asmLine = prefix.asmLine;
    switch (c) {
      case '"':
      case '\'': {
        Append(r);
        if (prev != '\\') {
          bool literal = c == '"' || !((gAsmMode == 0 || asmLine) && IsAltRegisterQuote(gLogicalLine->data) == 1);
          if (literal && !CopyLiteral(c)) more = false;
        }
        break;
      }
      case '/': {
        RawCharRecord n = NextRawChar();
        if (n.c == '*') {
          MatchBlock(kBlockComment, n.line, n.column);
          AppendAt(' ', n);
          SkipBlockComment();
          c = ' ';
          if (gEndOfInput != 0) more = false;
        } else if (n.c == '/') {
          AppendAt(' ', n);
          SkipRestOfPhysicalLine();
          more = false;
        } else {
          Append(r);
          if (n.c == 0) {
            more = false;
          } else {
            Append(n);
            c = n.c;
          }
        }
        break;
      }
      case ';':
        if (gAsmMode != 0 || IsCLineInAsm()) {
          Append(r);
        } else {
          SkipRestOfPhysicalLine();
          more = false;
        }
        break;
      case '\\': {
        RawCharRecord n = NextRawChar();
        if (n.c == 0) {
          if (gEndOfInput != 0) more = false;
          continue;  // joined with the next physical line; prev stays
        }
        Append(r);
        Append(n);
        if (IsLeadByte(n.c)) {
          RawCharRecord t = NextRawChar();
          if (t.c == 0) {
            more = false;
          } else {
            Append(t);
          }
        }
        c = n.c;
        break;
      }
      default:
        if (!IsBlankChar(c) || !IsBlankChar(prev)) {
          Append(r);
          if (IsLeadByte(c)) {
            RawCharRecord t = NextRawChar();
            if (t.c == 0) {
              more = false;
            } else {
              Append(t);
            }
            break;
          }
        }
        c = AppendPlainRun(c, &prefix);
        break;
    }
    prev = c;
  }
  KeepLastTextPosition();
  gLogicalLine->pos = 0;
  gLogicalLine->hiddenBytes = 0;
  gLogicalLine->current = 0;
  gLogicalLine->pushedBack = 0;
  gLogicalLineLines->pos = gLogicalLineColumns->pos = 0;
  gSrcLineMap = gLogicalLineLines;
  gSrcColumnMap = gLogicalLineColumns;
}

void SetLogicalLineText(const char* text, u16 line) {
  StartNewLogicalLine();
  gLogicalLine->Clear();
  gLogicalLineLines->Clear();
  gLogicalLineColumns->Clear();
  gNoMacro.noMacro = false;
  for (size_t i = 0; text[i] != 0; ++i) Append(RawCharRecord{text[i], line, static_cast<u16>(i + 1)});
  SetCurrentLine(gLogicalLine->data);
  gEndOfInput = 1;
  gSrcColumn = 0;
  gSrcLineMap = gLogicalLineLines;
  gSrcColumnMap = gLogicalLineColumns;
}

int IsAltRegisterQuote(const char* text, int report) {
  size_t n = std::strlen(text);
  if (n == 0 || text[n - 1] != '\'') return 0;
  size_t i = n - 1;
  while (i > 0 && !IsBlankChar(text[i])) --i;
  size_t word = i + 1;
  const char* comma = std::strrchr(text, ',');
  if (comma != nullptr && static_cast<size_t>(comma - text) >= i) word = static_cast<size_t>(comma - text) + 1;
  if (word >= n || text[word] == '\'') return 0;
  std::string token;
  size_t at = word;
  if (IsIdentStart(text[at])) {
    while (at < n && IsIdentChar(text[at])) token += text[at++];
  } else {
    token += text[at++];
  }
  int found = FrontEnd().LookupRegisterName(token.c_str());
  if (at >= n || text[at] != '\'') {
    if (report != 0) ReportErrorHere(kMsgBadAltRegister);
    return 0;
  }
  return found != 0 ? 1 : 0;
}

namespace {

void CopyPositions(const PositionBuffer& from, std::vector<u16>* to) { to->assign(from.data, from.data + from.end); }

void PutPositions(const std::vector<u16>& from, PositionBuffer* to) {
  to->Reset();
  to->PutBlock(from.data(), static_cast<int>(from.size()));
  to->pos = 0;
}

}  // namespace

void SaveLineReaders(LineReaderMark* mark) {
  mark->rawLine = gRawLine != nullptr;
  if (mark->rawLine) mark->rawText = gRawLine;
  mark->rawIndex = gRawLineIndex;
  mark->lineAlreadyRead = gLineAlreadyRead;
  if (gLineAlreadyRead == 0) return;
  mark->logicalText.assign(gLogicalLine->data, gLogicalLine->end);
  mark->logicalPos = gLogicalLine->pos;
  mark->logicalCurrent = gLogicalLine->current;
  mark->logicalPushedBack = gLogicalLine->pushedBack;
  CopyPositions(*gLogicalLineLines, &mark->logicalLines);
  CopyPositions(*gLogicalLineColumns, &mark->logicalColumns);
}

void RestoreLineReaders(const LineReaderMark& mark) {
  ForgetRawLine();
  if (mark.rawLine) {
    // An own copy: forgetting the line frees it.
    char* copy = new char[mark.rawText.size() + 1];
    std::memcpy(copy, mark.rawText.c_str(), mark.rawText.size() + 1);
    gRawLine = copy;
  }
  gRawLineIndex = mark.rawIndex;
  gLineAlreadyRead = mark.lineAlreadyRead;
  if (gLineAlreadyRead == 0) return;
  gLogicalLineExpanded = 0;
  gNoMacro.noMacro = false;
  gLogicalLine->Reset();
  gLogicalLine->PutBlock(mark.logicalText.data(), static_cast<int>(mark.logicalText.size()));
  gLogicalLine->pos = mark.logicalPos;
  gLogicalLine->current = mark.logicalCurrent;
  gLogicalLine->pushedBack = mark.logicalPushedBack;
  PutPositions(mark.logicalLines, gLogicalLineLines);
  PutPositions(mark.logicalColumns, gLogicalLineColumns);
}

void ResetLogicalLineReader() {
  ForgetRawLine();
  gReadingLogicalLine = false;
  gRunKinds.built = false;
  gRawLineIndex = 0;
  gLogicalLine = &gLogicalLineStore;
  gLogicalLineLines = &gLogicalLineLinesStore;
  gLogicalLineColumns = &gLogicalLineColumnsStore;
  gSpareLine = &gSpareLineStore;
  gSpareLines = &gSpareLinesStore;
  gSpareColumns = &gSpareColumnsStore;
  for (TextBuffer* b : {gLogicalLine, gSpareLine}) b->Reset();
  for (PositionBuffer* b : {gLogicalLineLines, gLogicalLineColumns, gSpareLines, gSpareColumns}) b->Reset();
  gLineAlreadyRead = 0;
  gLogicalLineExpanded = 0;
  gNoMacro = NoMacroNote{};
  gLastTextLine = gLastTextColumn = 0;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/logical_line",
                                            ResetLogicalLineReader);
}

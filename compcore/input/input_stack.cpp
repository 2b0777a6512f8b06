/*
 * Delivers raw source lines, one a call, from the source that gInputState.state selects: generated
 * prologue lines, the program, stacked library headers, linked library bodies or a table of
 * internal strings. NextSourceLineText is the state machine, and a source that runs out changes
 * the state there or ends the input. The line threads keep their own line and column, which
 * LoadPosition copies into the shared gInputState, so the program can stand still while headers or
 * bodies are read and go on where it stopped. BeginProgramInput starts a compile's input and
 * EndProgramInput closes it.
 */
#include "compcore/input/input_stack.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "compcore/input/bracket_match.h"
#include "compcore/input/conditionals.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/directives.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/function_flags.h"
#include "image/build_flags.h"
#include "compcore/input/library_input_adapter.h"
#include "compcore/input/macro_history.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_compile_host.h"
#include "compcore/input/seam_directive_handlers.h"
#include "compcore/input/used_libraries.h"
#include "image/map_file.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/file_utils.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/source_lines.h"

InputStateRecord gInputState{};
ProgThread gProgThread;
InThread* gLibBodyThread = nullptr;
_glineStkItem* gInputStackTop = nullptr;
i32 gLinesFetched = 0;
i16 gCurrentLineNo = 0;
RawLineNotes gRawLineNotes{};

namespace {

ProgramText* gProgramText = nullptr;
LibraryServices* gLibraries = nullptr;

MemoryProgramText& EmptyProgram() {
  static MemoryProgramText empty{std::string()};
  return empty;
}

// #use and automatic linking read the libraries of the library masters.
MasterLibraries& CompilerLibraries() {
  static MasterLibraries libraries;
  return libraries;
}

// The names the last compile's linking waited for are interned strings: they
// go with the compile, before the strings end.
void ForgetLinkedNames() { CompilerLibraries().Forget(); }
VEK_SESSION_RESET const SessionReset kLinkedNamesReset(ResetRank::kInput, StateLife::kCompile, "input/linked_names",
                                                       ForgetLinkedNames);

ProgramText& Program() { return gProgramText != nullptr ? *gProgramText : EmptyProgram(); }

// The countdown is tested before it is decremented, so after a reset to 0 the 1st, 11th and 21st
// calls get past the test: the 1st finds 0 and sets 9, the 2nd to 10th find 9 down to 1. It is set
// again even when the host shows nothing.
void ShowProgressLine() {
  if (gInputState.statusCountdown-- != 0) return;
  gInputState.statusCountdown = 9;
  if (!Host().ShowsStatusLines()) return;
  std::string format = LoadResString(kMsgProgressLine);
  char text[1024];
  FormatInto(text, sizeof text, format.c_str(), static_cast<int>(gInputState.line));
  Host().StatusLine(0, text);
}

void StartLinkedBodies() {
  SetConditionalSourceBase(ConditionalDepth());
  gLibBodyThread = Libraries()->LinkedBodies();
  gLibBodyThread->Reset();
}

// The line buffer from position from on, its NUL bytes made blanks, with
// what it holds noted in gRawLineNotes.
SourceLineText DeliverLine(size_t from, bool endedByLoneCr) {
  std::string& text = gInputState.lineBuffer;
  from = std::min(from, text.size());
  size_t nul = BlankNulBytes(&text, from);
  if (nul != std::string::npos) gRawLineNotes.nulColumn = static_cast<i32>(nul - from + 1);
  if (endedByLoneCr) gRawLineNotes.loneCrColumn = static_cast<i32>(text.size() - from + 1);
  return {text.c_str() + from, text.size() - from};
}

// A program line from position from on, as DeliverLine gives a line, but
// read in place: the program text holds it with its NUL bytes made blanks.
SourceLineText DeliverProgramLine(const ProgramLine& line, size_t from) {
  from = std::min(from, line.length);
  size_t nul = line.firstNul;
  // firstNul counts from the start of the whole line, so one before from says nothing of the part
  // delivered, and that part is searched again. The search runs over bytes, as chars has blanks in
  // place of the NULs. With NULs at offsets 2 and 7 and from 4, memchr finds 7 and the column
  // noted is 7 - 4 + 1 = 4.
  if (nul < from) {
    const void* found = std::memchr(line.bytes + from, 0, line.length - from);
    nul = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - line.bytes) : line.length;
  }
  if (nul < line.length) gRawLineNotes.nulColumn = static_cast<i32>(nul - from + 1);
  if (gProgThread.EndedByLoneCr()) gRawLineNotes.loneCrColumn = static_cast<i32>(line.length - from + 1);
  return {line.chars + from, line.length - from};
}

SourceLineText FinishProgramLine(u8 column, const ProgramLine& line) {
  gInputState.column = 0;
  // This is the count of lines before the one delivered; FetchRawLine adds 1 when it takes the
  // line. Beyond 32767 the value is stored negative, 40000 as -25536, and MapSourcePosition casts
  // it back to u16.
  gCurrentLineNo = static_cast<i16>(gInputState.line);
  if (gInputState.statusLinesOn != 0 && gInputState.state == kInputProgram) ShowProgressLine();
  return DeliverProgramLine(line, column);
}

}  // namespace

void SetProgramText(ProgramText* text) { gProgramText = text; }
void SetLibraryServices(LibraryServices* libraries) {
  gLibraries = libraries;
  gLibBodyThread = nullptr;
}
LibraryServices* Libraries() { return gLibraries != nullptr ? gLibraries : &CompilerLibraries(); }

void ProgThread::Reset() {
  ClearBlockStack();
  Directives().SetDebugMode(gDefaultFuncFlags, 1);
  gCurrentLineNo = 0;
  line = column = 0;
  index = 0;
  loneCrSeen_ = endedByLoneCr_ = false;
  gInputState.line = 0;
  gInputState.column = 0;
  gInputState.statusCountdown = 0;
  gInputState.statusLinesOn = 1;
  SetInputFileName(gMainFileName.c_str(), 1);
  Host().BeginDebugPointFile(gMainFileName.c_str(), 0, 0);
}

// The state counts too: while headers or bodies are being read this is false even if program lines
// remain.
bool ProgThread::HasMore() { return gInputState.state == kInputProgram && Program().HasMore(index); }

int ProgThread::GetLine(std::string* text) {
  if (!HasMore()) return 0;
  ProgramLine read = ReadLine();
  text->assign(read.bytes, read.length);
  return 1;
}

ProgramLine ProgThread::ReadLine() {
  ProgramLine read = Program().LineAt(index);
  gInputState.linePosition = read.position;
  // Marks just the first line of the text that a lone CR ends. With two such lines running, the
  // first finds loneCrSeen_ false and the second finds it true, so the flag must be updated after
  // this test.
  endedByLoneCr_ = !loneCrSeen_ && read.loneCr;
  loneCrSeen_ = loneCrSeen_ || endedByLoneCr_;
  ++index;
  ++line;
  column = 0;
  return read;
}

// The program text is read by line index (full width; the line counter wraps at 16 bits).
StreamMark ProgThread::TellStream() { return {&Program(), static_cast<i64>(index), line, column}; }

// A mark taken from another program text is refused and the position left alone. loneCrSeen_ is
// not put back, so a marked line read again after a seek is not marked a second time.
bool ProgThread::SeekStream(const StreamMark& mark) {
  if (mark.stream != &Program() || mark.position < 0) return false;
  index = static_cast<size_t>(mark.position);
  line = mark.line;
  column = mark.column;
  return true;
}

// A source that ends may set another state, and the next source is then read within the same call.
// The text returned is borrowed: prologue, header and body lines lie in lineBuffer, which the next
// such line overwrites, so a caller that keeps one must copy it.
SourceLineText NextSourceLineText() {
  for (;;) {
    ++gLinesFetched;
    gRawLineNotes = {0, 0};
    if (gInputState.state == kInputPrologue) {
      std::string& buf = gInputState.lineBuffer;
      bool bios = gCompilingBios != 0;
      // The step counts down from 5, and steps 5 to 2 each give a line, an empty one where the
      // step does not apply: a non-BIOS compile gets two empty lines, the #use line and another
      // empty line. At 1 the default case switches to the program, which the same call then reads.
      switch (gInputState.prologueStep) {
        case 5:
          buf = bios ? ((gLoadFlags & kLoadBoard) != 0 ? "#define ROM 0" : "#define ROM 1") : "";
          break;
        case 4:
          buf = bios ? FormatString(64, "#define CC_VER 0x%x", GetCompilerVersionWord()) : "";
          break;
        case 3:
          buf = bios ? "" : "#use " + gDefaultUseFile;
          break;
        case 2:
          buf = bios ? FormatString(64, "#define __Quillon__ 0x%x", GetCompilerVersionWord()) : "";
          break;
        default:
          gProgThread.Reset();
          gInputState.state = kInputProgram;
          gInputState.column = 0;
          break;
      }
      if (gInputState.state == kInputPrologue) {
        // Counted down before the line is handed out: the #use line of step 3 may stack headers,
        // and after they are popped the prologue must go on at step 2.
        --gInputState.prologueStep;
        return {buf.c_str(), buf.size()};
      }
    }
    if (gInputState.state == kInputProgram) {
      if (gProgThread.HasMore()) {
        LoadPosition(&gProgThread);
        u16 before = gInputState.line;
        const ProgramLine line = gProgThread.ReadLine();
        if (gWatchCompileActive == 0) NoteSourceLineRead("", gProgThread.line);
        u8 c = gInputState.column;
        gInputState.line = before;
        return FinishProgramLine(c, line);
      }
      CloseSourceConditionals();
      Host().EndDebugPointFile(GetSourceLine(), GetSourceColumn());
      gInputState.statusLinesOn = 0;
      gInputState.state = kInputProgramEnd;
    }
    if (gInputState.state == kInputProgramEnd) {
      --gLinesFetched;  // no line: the program's end, the bodies still to come
      return {nullptr, 0};
    }
    if (gInputState.state == kInputBodiesAfter || gInputState.state == kInputBodiesForced) {
      if (gLibBodyThread == nullptr) StartLinkedBodies();
      LoadPosition(gLibBodyThread);
      if (gLibBodyThread->GetLine(&gInputState.lineBuffer) != 0) {
        gCurrentLineNo = static_cast<i16>(gInputState.line);
        if (gWatchCompileActive == 0) NoteSourceLineRead(gInputState.inputFileName, gInputState.line);
        return DeliverLine(0, gLibBodyThread->EndedByLoneCr());
      }
      // The state is left as it is. Forced bodies are left through SwitchToLibraryBodies, which
      // looks for this state; after kInputBodiesAfter no source follows.
      CloseSourceConditionals();
      gLibBodyThread->Close();
      return {nullptr, 0};
    }
    if (gInputState.state == kInputHeaders) {
      _glineStkItem* top = gInputStackTop;
      if (top != nullptr && top->headers->HasMore() && top->headers->GetLine(&gInputState.lineBuffer) != 0) {
        LoadPosition(top->headers.get());
        gCurrentLineNo = static_cast<i16>(gInputState.line);
        return DeliverLine(0, top->headers->EndedByLoneCr());
      }
      // Must precede the pop, which puts back the enclosing source's conditional base.
      CloseSourceConditionals();
      ClearBlockStack();
      PopInputStack();
      // With nothing stacked PopInputStack changes nothing, and without this the loop would stay
      // in the header state for ever.
      if (top == nullptr) gInputState.state = kInputProgram;
      continue;
    }
    if (gInputState.state == kInputInternal) {
      const char* text = gInputState.line < kInternalLineSlots ? gInputState.internalLines[gInputState.line] : nullptr;
      u8 c = gInputState.column;
      gInputState.column = 0;
      if (text == nullptr) return {nullptr, 0};
      ++gInputState.line;
      size_t n = std::strlen(text);
      size_t from = c < n ? c : n;
      return {text + from, n - from};
    }
    return {nullptr, 0};
  }
}

void BeginProgramInput(i16 line, u8 column) {
  gCurFuncFlags[0] = static_cast<u8>(gCurFuncFlags[0] & ~0x10);
  if (gWatchCompileActive != 0) {
    gInputState.state = kInputProgram;
    gInputState.line = static_cast<u16>(line - 1);
    gInputState.column = static_cast<u8>(column - 1);
    Host().BeginDebugPointFile(gMainFileName.c_str(), gInputState.line, gInputState.column);
    gProgThread.line = gInputState.line;
    gProgThread.index = gInputState.line;
    gProgThread.column = gInputState.column;
    gInputState.prologueStep = 0;
    return;
  }
  ClearSourceLineMoments();
  gInputState.state = kInputPrologue;
  gInputState.line = 0;
  gInputState.column = 0;
  gInputState.prologueStep = 5;
  PopAllInput();
}

void EndProgramInput() {
  PopAllInput();
  if (gLibBodyThread != nullptr) gLibBodyThread->Close();
  gLibBodyThread = nullptr;  // taken from the library services again at the next start
}

void BeginInternalInput() {
  gInputState.line = 0;
  gInputState.column = 0;
  gInputState.state = kInputInternal;
}

void PushLibraryHeaders(char* name) {
  for (char* p = name; *p != 0; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  RecordUsedLibrary(name);
  std::string base = PathBaseName(name);
  LibraryRef* library = Libraries()->FindLibrary(base);
  if (library == nullptr) {
    if (!Libraries()->IsEncryptedFile(name)) ReportErrorHere(kMsgUnknownLibrary, name);
    return;
  }
  u8 flags = Libraries()->LibraryFlags(library);
  // A library's headers are read once: a second #use, even from within those headers, ends here,
  // because the flag is set below before the first header line is read.
  if ((flags & (kLibraryRegistered | kLibraryHeadersUsed)) != 0) return;
  // Registration may end the compile: the item is owned until it is pushed.
  auto item = std::make_unique<_glineStkItem>();
  item->programFileFlag = gInputState.programFileFlag;
  item->state = gInputState.state;
  item->line = gInputState.line;
  item->column = gInputState.column;
  item->inputFileName = gInputState.inputFileName;
  item->conditionalBase = ConditionalSourceBase();
  RecordFileName(Libraries()->LibraryPath(library).c_str());
  Libraries()->RegisterModules(library);
  Libraries()->SetLibraryFlags(library, static_cast<u8>(Libraries()->LibraryFlags(library) | kLibraryHeadersUsed));
  item->headers = Libraries()->OpenHeaders(library);
  item->next = gInputStackTop;
  gInputStackTop = item.release();
  gInputState.state = kInputHeaders;
  SetConditionalSourceBase(ConditionalDepth());
}

// Undoes one PushLibraryHeaders. The host's file is ended first, while gInputState still describes
// the headers, and the enclosing one is begun with the restored position. The item owns the header
// source, so deleting it frees that too, after Close.
void PopInputStack() {
  _glineStkItem* top = gInputStackTop;
  if (top == nullptr) return;
  Host().EndDebugPointFile(GetSourceLine(), GetSourceColumn());
  gInputState.state = static_cast<i16>(top->state);
  gInputState.line = static_cast<u16>(top->line);
  gInputState.column = static_cast<u8>(top->column);
  Host().BeginDebugPointFile(top->inputFileName.c_str(), gInputState.line, gInputState.column);
  SetInputFileName(top->inputFileName.c_str(), top->programFileFlag);
  top->headers->Close();
  SetConditionalSourceBase(top->conditionalBase);
  gInputStackTop = top->next;
  delete top;
}

void PopAllInput() {
  while (gInputStackTop != nullptr) PopInputStack();
}

namespace {
// The next line through the preprocessor.
void TakeLineThroughPreprocessor() {
  ProcessConditional();
  if (gEndOfInput == 0) DispatchDirective();
}
}  // namespace

// A forced call may run both parts: the first starts the bodies and takes a line, and when that
// meets the end of input, control falls through to the second, which goes back to the program.
// Nothing is stacked for this; gProgThread keeps its own place and the function flags wait in
// savedFuncFlags.
void SwitchToLibraryBodies(i16 force) {
  if (gInputState.state == kInputProgram && force != 0) {
    // The program's source stays where it stands: after the bodies it goes on
    // with the line after the one read last.
    std::memcpy(gInputState.savedFuncFlags, gDefaultFuncFlags, 3);
    gDefaultFuncFlags[0] = static_cast<u8>(gDefaultFuncFlags[0] & ~0x10);
    gInputState.statusLinesOn = 0;
    gInputState.state = kInputBodiesForced;
    StartLinkedBodies();
    TakeLineThroughPreprocessor();
    // No body was due: the program goes on at once, not the end of the input.
    if (gEndOfInput == 0) return;
  }
  if (gInputState.state == kInputBodiesForced && (gLibBodyThread == nullptr || !gLibBodyThread->HasMore())) {
    if (gLibBodyThread != nullptr) gLibBodyThread->Close();
    // The program is the bottom source: its conditionals lie above none.
    SetConditionalSourceBase(0);
    LoadPosition(&gProgThread);
    Host().BeginDebugPointFile(gMainFileName.c_str(), gInputState.line, gInputState.column);
    SetInputFileName(gMainFileName.c_str(), 1);
    gInputState.state = kInputProgram;
    gCurrentLineNo = static_cast<i16>(gInputState.line);
    std::memcpy(gDefaultFuncFlags, gInputState.savedFuncFlags, 3);
    gInputState.statusLinesOn = 1;
    // Raised when the bodies ran out; left set, it would keep the program's next line from being
    // dispatched.
    gEndOfInput = 0;
    TakeLineThroughPreprocessor();
  }
}

bool ContinueWithLinkedBodies() {
  if (gInputState.state != kInputProgramEnd) return false;
  // The new state makes a second call return false, so the bodies are not started twice.
  gInputState.state = kInputBodiesAfter;
  StartLinkedBodies();
  gEndOfInput = 0;
  return true;
}

void SetInputFileName(const char* name, i16 programFileFlag) {
  CopyInto(gInputState.inputFileName, kInputFileNameSize, name != nullptr ? name : "");
  gInputState.programFileFlag = programFileFlag;
  SetDiagnosticFile(name, programFileFlag);
}

void LoadPosition(InThread* source) {
  gInputState.line = source->line;
  gInputState.column = static_cast<u8>(source->column);
}

void ResetInputStack() {
  // Comes first, because each pop writes state, line, column and file name, which are cleared
  // below.
  PopAllInput();
  gInputState.state = kInputProgram;
  gInputState.line = 0;
  gInputState.column = 0;
  gInputState.prologueStep = 0;
  gInputState.statusLinesOn = 0;
  gInputState.statusCountdown = 0;
  gInputState.programFileFlag = 1;
  gInputState.inputFileName[0] = 0;
  for (auto& l : gInputState.internalLines) l = nullptr;
  gInputState.linePosition = 0;
  gInputState.lineBuffer.clear();
  gProgThread.line = gProgThread.column = 0;
  gProgThread.index = 0;
  gRawLineNotes = {0, 0};
  gLibBodyThread = nullptr;
  gLinesFetched = 0;
  gCurrentLineNo = 0;
}

namespace {
// The map's entries take the file and line counter of the current input source.
bool MapSourcePosition(std::string* file, i32* line) {
  // No file name means no position, and the outputs stay untouched.
  if (gInputState.inputFileName[0] == 0) return false;
  *file = gInputState.inputFileName;
  *line = static_cast<u16>(gCurrentLineNo);
  return true;
}
void InstallMapSourcePosition() { gMapSourcePositionHook = MapSourcePosition; }
const bool kMapSourceInstalled = (InstallMapSourcePosition(), true);

void ResetLineCounters() {
  gLinesFetched = 0;
  gCurrentLineNo = 0;
}
void ResetInputStackSession() {
  ResetInputStack();
  SetProgramText(nullptr);
  SetLibraryServices(nullptr);
  InstallMapSourcePosition();
}
// The compile-level reset clears just the line counters; the run-level one also empties the stack
// and lets go of the program text and library services.
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kInput, StateLife::kCompile, "input/input_stack",
                                                   ResetLineCounters);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInput, StateLife::kRun, "input/input_stack",
                                               ResetInputStackSession);
}  // namespace

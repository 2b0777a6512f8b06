// The compiler's input stack: the generated prologue, the program, the
// headers of libraries named by #use, the linked library bodies and the
// internal lines, delivered one raw line at a time.
#pragma once

#include <memory>
#include <string>

#include "compcore/input/seam_line_sources.h"
#include "platform/types.h"

enum : i16 {
  kInputProgram = 0,
  kInputInternal = 1,
  kInputPrologue = 2,
  kInputBodiesAfter = 3,
  kInputBodiesForced = 4,
  kInputHeaders = 5,
  // The program's text has ended; the linked bodies are not started yet.
  kInputProgramEnd = 6,
};

// The program's line source.
class ProgThread : public InThread {
 public:
  void Reset() override;
  bool HasMore() override;
  int GetLine(std::string* line) override;
  // The next line (there must be one), held by the program text.
  ProgramLine ReadLine();
  StreamMark TellStream() override;
  bool SeekStream(const StreamMark& mark) override;
  bool EndedByLoneCr() const override { return endedByLoneCr_; }
  // The program text's index of the next line: line wraps at 16 bits, this does not.
  size_t index = 0;

 private:
  bool loneCrSeen_ = false;
  bool endedByLoneCr_ = false;
};

inline constexpr int kInternalLineSlots = 16;
inline constexpr int kInputFileNameSize = 260;

struct InputStateRecord {
  i16 state;
  u16 line;
  u8 column;
  i16 prologueStep;
  i16 statusLinesOn;
  i16 statusCountdown;
  i16 programFileFlag;
  char inputFileName[kInputFileNameSize];
  u8 savedFuncFlags[3];
  const char* internalLines[kInternalLineSlots];
  i32 linePosition;
  std::string lineBuffer;  // whole lines of any length
};
extern InputStateRecord gInputState;
extern ProgThread gProgThread;
extern InThread* gLibBodyThread;

struct _glineStkItem {
  i32 state;
  i32 line;
  i32 column;
  std::unique_ptr<InThread> headers;
  std::string inputFileName;
  i16 programFileFlag;
  size_t conditionalBase;  // the enclosing text's (ConditionalSourceBase)
  _glineStkItem* next;
};
extern _glineStkItem* gInputStackTop;

extern i32 gLinesFetched;
extern i16 gCurrentLineNo;

// What GetNextSourceLine found in the line it delivered last, as 1-based
// columns of that text (0: nothing): the first NUL byte (every NUL is
// delivered as a blank) and the CR that ended the line alone (the first
// such line of its file).
struct RawLineNotes {
  i32 nulColumn;
  i32 loneCrColumn;
};
extern RawLineNotes gRawLineNotes;

// The program text and the libraries the input reads from (by default the
// library masters, MasterLibraries).
void SetProgramText(ProgramText* text);
void SetLibraryServices(LibraryServices* libraries);
LibraryServices* Libraries();

// The next raw line with its length (the text ends with a NUL byte as
// well); a null text at the end of the input.
struct SourceLineText {
  const char* text;
  size_t length;
};
SourceLineText NextSourceLineText();
inline const char* GetNextSourceLine() { return NextSourceLineText().text; }
void BeginProgramInput(i16 line, u8 column);
void EndProgramInput();
void BeginInternalInput();
// #use NAME (upper-cased in place): records the library while the BIOS is
// compiled (RecordUsedLibrary) and pushes its module headers.
void PushLibraryHeaders(char* name);
void PopInputStack();
void PopAllInput();
// Force (the program's current line done): the bodies of the library modules
// due are read now, and the program goes on with its next line when they
// are done (at once when none is due). Without force: back to the program
// once forced bodies have run out.
void SwitchToLibraryBodies(i16 force);
// The program's text ends the input on its own (a declaration left open
// there is reported in the program's file): once its last item is done,
// this starts the linked bodies and clears the end of input; false when the
// program has not ended or the bodies have started already.
bool ContinueWithLinkedBodies();
void SetInputFileName(const char* name, i16 programFileFlag);
void LoadPosition(InThread* source);

void ResetInputStack();

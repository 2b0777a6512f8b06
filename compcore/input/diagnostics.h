// Compiler diagnostics: errors and warnings collected in one list, kept in
// line order per file and counted.
#pragma once

#include <string>

#include "platform/types.h"

struct sError {
  i16 line;
  u8 column;
  u8 flags;     // bit 0: program-file flag when the entry was made
  i16 kind;     // 0 error, 1 trivial warning, 2 serious warning
  char* message;
  char* further;
  char* file;   // null when the current file name was empty
  sError* next;
  int number;   // message number of the report, 0 when it had none
  u16 textStart;  // where the report's own text starts in message, after the
                  // file name and kind the message list shows in front of it
};

// The report's own text: the message without the file name and kind in front.
inline const char* DiagnosticText(const sError& e) { return e.message + e.textStart; }

enum : i16 { kDiagError = 0, kDiagTrivialWarning = 1, kDiagSeriousWarning = 2 };
// The line and column of a report about the program as a whole: the entry
// keeps line and column 0, and names the file alone.
inline constexpr int kDiagWholeProgram = -1;

struct DiagnosticsRecord {
  sError* head;
  i16 all;
  i16 warnings;
  i16 serious;
  i16 trivial;
  char* file;
  u8 programFileFlag;
};
extern DiagnosticsRecord gDiagnostics;

struct filenm_rec {
  std::string name;
  filenm_rec* next;
};
struct FileNameList {
  filenm_rec* head;
  filenm_rec* tail;
};
extern FileNameList gFileNameList;

// Set by bracket matching while it reports: its reports pass the 1000 limit.
extern i32 gBracketReportActive;
// The message number that the next report carries (set by numbered reporters).
extern int gReportNumber;

inline constexpr int kMaxDiagnostics = 1000;
inline constexpr int kDiagMessageChars = 179;
inline constexpr const char* kNoFurtherInformation = "No further information available.";

// A diagnostic as one line: "FILE:LINE:COL: error|warning NNN: text"
// ("FILE: ..." for line 0, a report about the program as a whole).
std::string DiagnosticLine(const std::string& file, int line, int column, bool isError, int number,
                           const std::string& text);

// The file a report belongs to: its own, or the program's for one made with
// no file open (the end of a compile: the start-up code, unresolved names).
std::string DiagnosticFileOf(const sError& e, const std::string& program);

int ReportError(int line, int column, const char* format, ...) __attribute__((format(printf, 3, 4)));
int ReportWarning(int serious, int line, int column, const char* format, ...) __attribute__((format(printf, 4, 5)));
int AddDiagnostic(int kind, int line, int column, const char* format, ...) __attribute__((format(printf, 4, 5)));
void InsertDiagnostic(sError* entry);
// Frees an entry already unlinked from the list (texts made with new[]).
void FreeDiagnostic(sError* entry);
int SplitDiagnosticText(const char* text, char* message, char* further);
void SetDiagnosticFile(const char* name, int programFileFlag);
void RecordFileName(const char* name);
char* GetDiagnosticFile();
i16 GetDiagnosticSummary();
void ClearDiagnostics();
void ResetDiagnostics();
void FreeFileNameList();
// The name that __FILE__ stands for: the newest recorded name, or null.
const char* LastRecordedFileName();

// Reports at the cursor's source position. Each takes a message number whose
// text (from the language module) is the format for the arguments.
#pragma once

#include "platform/types.h"

extern char gReportText[1024];

void ReportErrorHere(int msgNo, ...);
void ReportSeriousWarningHere(int msgNo, ...);
void ReportTrivialWarningHere(int msgNo, ...);
void ReportFatalHere(int msgNo, ...);
void ReportFatalAt(int line, int column, int msgNo, ...);
void ReportErrorAt(int line, int column, int msgNo, ...);
void ReportSeriousWarningAt(int line, int column, int msgNo, ...);
// Reports a given text (never used as a format): kind 0 error, 1 serious
// warning, 2 trivial warning, 3 fatal error, with the number of the text
// (0 for none).
void ReportTextHere(int kind, const char* text, int msgNo = 0);
// The same at a line and column.
void ReportTextAt(int kind, int line, int column, const char* text, int msgNo = 0);
// A fatal error with a given text at a line and column.
void ReportFatalTextAt(int line, int column, int msgNo, const char* text);
inline void ReportTrivialWarningTextHere(const char* text) { ReportTextHere(2, text); }

// While a guard lives, the reports made "here" name no place in the source:
// they are about the program as a whole (its start-up code, its main), not
// about the line where the cursor was left. Guards nest.
class ReportsForWholeProgram {
 public:
  ReportsForWholeProgram();
  ~ReportsForWholeProgram();
  ReportsForWholeProgram(const ReportsForWholeProgram&) = delete;
  ReportsForWholeProgram& operator=(const ReportsForWholeProgram&) = delete;

 private:
  bool saved_;
};

// The line and column a report made now "here" gets: kDiagWholeProgram while
// a ReportsForWholeProgram guard lives, else the cursor's.
int ReportLineHere();
int ReportColumnHere();

// While a guard lives, only the first error reported under it is recorded:
// the reports after it follow from it and are dropped (an error still marks
// the expression failed). Guards nest.
class FirstErrorOnly {
 public:
  FirstErrorOnly();
  ~FirstErrorOnly();
  FirstErrorOnly(const FirstErrorOnly&) = delete;
  FirstErrorOnly& operator=(const FirstErrorOnly&) = delete;
  // An error was reported under this guard.
  bool Failed() const;

 private:
  bool savedArmed_;
  bool savedSeen_;
};

/*
 * Turns printf-style reports into entries of one linked list. ReportError and ReportWarning format
 * the message, wrap it with the file's base name and pass it through AddDiagnostic, which splits,
 * shortens and copies it, to InsertDiagnostic, which finds its place; in a watch compile the text
 * is thrown instead. The report number and wrapper length reach the entry through globals, so they
 * must be set before the call. Setting the current file also records its name, which redefines the
 * file macro.
 */
#include "compcore/input/diagnostics.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "compcore/input/builtin_macros.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/report_counts.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

DiagnosticsRecord gDiagnostics = {nullptr, 0, 0, 0, 0, nullptr, 1};
FileNameList gFileNameList = {nullptr, nullptr};
i32 gBracketReportActive = 0;
int gReportNumber = 0;

namespace {

char gFileNameBuffer[260];
// Set while a report wraps its text: how long the wrapper's front part is.
std::size_t gWrapperLength = 0;
constexpr int kSplitLimit = 1023;

char* CopyText(const char* text) {
  size_t n = std::strlen(text);
  char* copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  return copy;
}

std::string FormatV(const char* format, va_list args) {
  // The size leaves 1024 characters beyond the format's own length for the expanded arguments.
  return FormatStringV(static_cast<int>(std::strlen(format)) + 1024, format, args);
}

// Takes what follows the last slash, backslash or colon: C:\lib\a.c gives a.c. A path ending in a
// separator gives an empty string.
const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p != 0; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
  return base;
}

// The finished text of a report: the wrapper text with base name and message.
std::string WrapReport(int wrapperId, const std::string& message) {
  std::string wrapper = LoadResString(wrapperId);
  return FormatString(static_cast<int>(wrapper.size() + message.size()) + 1024, wrapper.c_str(),
                      BaseName(gDiagnostics.file != nullptr ? gDiagnostics.file : ""), message.c_str());
}

// Adds a wrapped report, remembering where its own text starts.
void AddWrapped(int kind, int line, int column, const std::string& text, const std::string& message) {
  // The start of the own text is known only if the wrapper puts the message last. A 40-character
  // text ending in a 12-character message gives 28; any other layout gives 0.
  bool endsWithMessage = text.size() >= message.size() &&
                         text.compare(text.size() - message.size(), message.size(), message) == 0;
  gWrapperLength = endsWithMessage ? text.size() - message.size() : 0;
  AddDiagnostic(kind, line, column, "%s", text.c_str());
  // Back to 0, so that a direct call of AddDiagnostic does not inherit this offset.
  gWrapperLength = 0;
}

[[noreturn]] void ThrowWatch(const std::string& text) {
  std::vector<char> message(text.size() + 1024);
  SplitDiagnosticText(text.c_str(), message.data(), nullptr);
  VEK_THROW(xWatch, message.data());
}

}  // namespace

// A summary entry has null further and file pointers, which delete[] accepts.
void FreeDiagnostic(sError* e) {
  delete[] e->message;
  delete[] e->further;
  delete[] e->file;
  delete e;
}

int ReportError(int line, int column, const char* format, ...) {
  // Counted before the checks below, so an error that is not listed still counts.
  ++gErrorCount;
  // A result of 1 asks the caller to stop. Bracket matching is exempt from the full-list test, but
  // not from the abort test.
  if ((gDiagnostics.all >= kMaxDiagnostics && gBracketReportActive == 0) || gCompileAborted != 0) return 1;
  va_list args;
  va_start(args, format);
  std::string message = FormatV(format, args);
  va_end(args);
  std::string text = WrapReport(kMsgErrorText, message);
  if (gWatchCompileActive == 0) {
    AddWrapped(kDiagError, line, column, text, message);
    // Past the limit the compile stops; the error past it is listed, so that
    // the list can say more came.
    return gStopPastErrorLimit != 0 && gErrorCount > gMaxErrorsShown ? 1 : 0;
  }
  ThrowWatch(text);
}

int ReportWarning(int serious, int line, int column, const char* format, ...) {
  if (gDiagnostics.all >= kMaxDiagnostics || gCompileAborted != 0) return 1;
  // The comparison lets one warning past the combined limit through: with limits 3 and 2 the sixth
  // is still listed and the seventh is ignored. The result is 0, so too many warnings do not stop
  // the compile.
  if (gDiagnostics.warnings > gMaxWarningsShown[0] + gMaxWarningsShown[1]) return 0;
  if (serious != 0) {
    ++gDiagnostics.serious;
  } else {
    ++gDiagnostics.trivial;
  }
  ++gDiagnostics.warnings;
  va_list args;
  va_start(args, format);
  std::string message = FormatV(format, args);
  va_end(args);
  std::string text = WrapReport(kMsgWarningText, message);
  if (gWatchCompileActive == 0) {
    AddWrapped(serious != 0 ? kDiagSeriousWarning : kDiagTrivialWarning, line, column, text, message);
    return 0;
  }
  ThrowWatch(text);
}

int AddDiagnostic(int kind, int line, int column, const char* format, ...) {
  if (line == kDiagWholeProgram) {
    line = 0;
    column = 0;
  } else {
    if (static_cast<i16>(line) <= 0) line = 1;
    if (static_cast<i16>(column) <= 0) column = 1;
  }
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  std::vector<char> message(text.size() + 1);
  // Room for either the rest of the text or the fixed sentence that SplitDiagnosticText puts in
  // its place.
  std::vector<char> further(text.size() + sizeof "No further information available.");
  SplitDiagnosticText(text.c_str(), message.data(), further.data());
  if (std::strlen(message.data()) > kDiagMessageChars) message[kDiagMessageChars] = 0;
  sError* e = new sError{};
  e->line = static_cast<i16>(line);
  e->column = static_cast<u8>(column);
  e->flags = gDiagnostics.programFileFlag & 1;
  e->kind = static_cast<i16>(kind);
  e->message = CopyText(message.data());
  e->further = CopyText(further.data());
  // InsertDiagnostic reads a null file as an empty name, so such entries still compare equal to an
  // empty current file.
  e->file = (gDiagnostics.file != nullptr && gDiagnostics.file[0] != 0) ? CopyText(gDiagnostics.file) : nullptr;
  e->next = nullptr;
  e->number = gReportNumber;
  // The cut to 179 characters may fall inside the wrapper; the minimum keeps DiagnosticText from
  // pointing past the terminator.
  e->textStart = static_cast<u16>(std::min(gWrapperLength, std::strlen(e->message)));
  InsertDiagnostic(e);
  return 0;
}

void InsertDiagnostic(sError* entry) {
  const char* current = gDiagnostics.file != nullptr ? gDiagnostics.file : "";
  bool errorFile = std::strcmp(current, "ERROR") == 0;
  auto sameFile = [&](const sError* e) { return strcasecmp(e->file != nullptr ? e->file : "", current) == 0; };
  if (gDiagnostics.head == nullptr) {
    gDiagnostics.head = entry;
  } else {
    // In the order of line and column; entries at one place keep their
    // order of arrival.
    auto before = [&](const sError* e) {
      return entry->line < e->line || (entry->line == e->line && entry->column < e->column);
    };
    sError* node = gDiagnostics.head;
    while (node->next != nullptr) {
      sError* succ = node->next;
      if (!sameFile(succ) || errorFile || !before(succ)) {
        node = succ;
      } else {
        break;
      }
    }
    // The loop compares successors only, so the head is tested here, if the walk has not moved
    // past it.
    if (node == gDiagnostics.head && sameFile(node) && !errorFile && before(node)) {
      entry->next = gDiagnostics.head;
      gDiagnostics.head = entry;
    } else {
      entry->next = node->next;
      node->next = entry;
    }
  }
  // The total is raised here, so a caller must not count the entry again.
  ++gDiagnostics.all;
}

std::string DiagnosticLine(const std::string& file, int line, int column, bool isError, int number,
                           const std::string& text) {
  const std::string place = line == 0 ? file : file + ":" + std::to_string(line) + ":" + std::to_string(column);
  return place + ": " + (isError ? "error " : "warning ") + std::to_string(number) + ": " + text;
}

// Compares with the same catalogue text that SetDiagnosticFile stores for a null name; the two
// must keep using one message.
std::string DiagnosticFileOf(const sError& e, const std::string& program) {
  if (e.file == nullptr || std::strcmp(e.file, LoadResString(kMsgNoFileName)) == 0) return program;
  return e.file;
}

// Splits at the first pair of bell characters (value 7) and returns the index where reading
// stopped. The text "bad", two bells, "more" gives message "bad", further "more" and result 9.
// With a null further, only the message is read and the result is 3. Each output buffer must hold
// its part and the terminator.
int SplitDiagnosticText(const char* text, char* message, char* further) {
  int i = 0;
  while (text[i] != 0 && i < kSplitLimit && !(text[i] == 7 && text[i + 1] == 7)) {
    message[i] = text[i];
    ++i;
  }
  message[i] = 0;
  int consumed = i;
  if (further != nullptr) {
    if (i >= kSplitLimit || text[i] == 0) {
      std::strcpy(further, kNoFurtherInformation);
    } else {
      int j = i + 2;
      int k = 0;
      while (text[j] != 0 && j < kSplitLimit) further[k++] = text[j++];
      further[k] = 0;
      consumed = j;
      // A separator with nothing after it is treated like a missing one.
      if (k == 0) std::strcpy(further, kNoFurtherInformation);
    }
  }
  return consumed;
}

void SetDiagnosticFile(const char* name, int programFileFlag) {
  const char* source = name != nullptr ? name : LoadResString(kMsgNoFileName);
  CopyInto(gFileNameBuffer, sizeof gFileNameBuffer, source);
  gDiagnostics.file = gFileNameBuffer;
  gDiagnostics.programFileFlag = static_cast<u8>(programFileFlag);
  RecordFileName(gFileNameBuffer);
}

void RecordFileName(const char* name) {
  // A null name is recorded as an empty string, so the file macro becomes an empty literal and not
  // "No name".
  filenm_rec* rec = new filenm_rec{name != nullptr ? name : "", nullptr};
  if (gFileNameList.tail == nullptr) {
    gFileNameList.head = gFileNameList.tail = rec;
  } else {
    gFileNameList.tail->next = rec;
    gFileNameList.tail = rec;
  }
  // Must follow the linking above, because DefineBuiltinMacros reads the name back from the tail.
  DefineBuiltinMacros(0, 0, 1);
}

const char* LastRecordedFileName() {
  // The pointer belongs to the record and is valid until FreeFileNameList deletes it.
  return gFileNameList.tail != nullptr ? gFileNameList.tail->name.c_str() : nullptr;
}

char* GetDiagnosticFile() { return gDiagnostics.file; }

// Bit 0 says the list has entries, bit 1 that some are not warnings: three entries with two
// warnings give 3, with three warnings 1.
i16 GetDiagnosticSummary() {
  i16 summary = 0;
  if (gDiagnostics.all != 0) summary |= 1;
  if (gDiagnostics.all != gDiagnostics.warnings) summary |= 2;
  return summary;
}

void ClearDiagnostics() {
  for (sError* e = gDiagnostics.head; e != nullptr;) {
    sError* next = e->next;
    FreeDiagnostic(e);
    e = next;
  }
  gDiagnostics.head = nullptr;
  gDiagnostics.all = gDiagnostics.warnings = gDiagnostics.serious = gDiagnostics.trivial = 0;
  // This records a name too, so the file name list is not empty afterwards.
  SetDiagnosticFile(nullptr, 1);
}

void ResetDiagnostics() { ClearDiagnostics(); }

void FreeFileNameList() {
  for (filenm_rec* r = gFileNameList.head; r != nullptr;) {
    filenm_rec* next = r->next;
    delete r;
    r = next;
  }
  gFileNameList.head = gFileNameList.tail = nullptr;
}

namespace {
// Flags that are set only while a report is made.
void ResetReportFlags() {
  gBracketReportActive = 0;
  gReportNumber = 0;
}
void ResetDiagnosticsSession() {
  // Clearing comes first because it appends a name record, which the second call then frees.
  ClearDiagnostics();
  FreeFileNameList();
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kInputReports, StateLife::kCompile, "input/diagnostics",
                                                   ResetReportFlags);
VEK_SESSION_RESET const SessionReset kBuildReset(ResetRank::kInputReports, StateLife::kBuild, "input/diagnostics",
                                                 FreeFileNameList);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kInputReports, StateLife::kRun, "input/diagnostics",
                                               ResetDiagnosticsSession);
}  // namespace

/*
 * Formats a status text and shows it in a message box or the progress box, unless one global flag
 * silences both. The run reset clears that flag, so silence cannot outlast a run.
 */
#include "compcore/input/status_line.h"

#include <cstdarg>
#include <string>

#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

u8 gStatusLinesQuiet = 0;

namespace {
constexpr int kStatusSize = 1024;
constexpr int kCaptionSize = 40;
}  // namespace

void StatusLine(u8 flags, const char* format, ...) {
  if (gStatusLinesQuiet) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatStringV(kStatusSize, format, args);
  va_end(args);
  if (flags != 0) {
    char caption[kCaptionSize];
    LoadResStringInto(kMsgStatusCaption, caption, kCaptionSize);
    Ui().MessageBox(text, caption, kBoxOk);
  } else {
    Ui().AppendProgressLine(text);
  }
}

// A flag and not a count: one ResumeStatusLines ends the silence after several calls.
void SuppressStatusLines() { gStatusLinesQuiet = 1; }
void ResumeStatusLines() { gStatusLinesQuiet = 0; }

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/status_line", ResumeStatusLines);
}

/*
 * Logs where exceptions are raised and turns them into text for a message box. The constructor
 * adds the raise point to gXErrTrace, a fixed array shared by the whole family. xErr::Report calls
 * Text, which runs the class's own FormatText, then shows the box and sets the trace count to 0.
 * With gDebugFlag set, the base text also gives the raise point and the ones logged before it.
 */
#include "support/xerr.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/app_state.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

XErrTraceEntry gXErrTrace[kXErrTraceSize];
i32 gXErrTraceCount = 0;

namespace {
constexpr int kCaptionSize = 40;
constexpr int kBoxTextSize = 512;
constexpr int kRepeatedTextSize = 128;
}  // namespace

// Only the srcFile pointer is kept, here and in the trace, so the string must outlive both;
// __FILE__ literals do.
xErr::xErr(i32 msgNo, const char* srcFile, i32 srcLine)
    : msgNo_(msgNo), srcFile_(srcFile != nullptr ? srcFile : ""), srcLine_(srcLine), time_(NowMs()) {
  // Once 20 entries are held, further raises go unrecorded until the count is set back.
  if (gXErrTraceCount >= 0 && gXErrTraceCount < kXErrTraceSize) {
    gXErrTrace[gXErrTraceCount] = {srcFile_, srcLine_, time_};
    ++gXErrTraceCount;
  }
}

void xErr::AppendRaisePoint(char* buffer, int size) const {
  AppendFormat(buffer, size, "\nFile: %s, Line: %d", srcFile_, srcLine_);
}

void xErr::AppendTrace(char* buffer, int size) const {
  // The newest entry, normally this exception's own, is skipped because AppendRaisePoint gives it.
  // The rest run from newest to oldest: one logged at 100 for an exception made at 250 prints
  // -150.
  for (int i = gXErrTraceCount - 2; i >= 0; --i) {
    const XErrTraceEntry& e = gXErrTrace[i];
    AppendFormat(buffer, size, "\n%s,%d,%ld", e.file, e.line, static_cast<long>(e.time - time_));
  }
}

void xErr::FormatText(char* buffer, int size) const {
  LoadResStringInto(msgNo_, buffer, size);
  if (gDebugFlag) {
    AppendRaisePoint(buffer, size);
    AppendTrace(buffer, size);
  }
}

std::string xErr::Text() const {
  char buffer[kBoxTextSize];
  FormatText(buffer, kBoxTextSize);
  return buffer;
}

void xErr::ShowBox(int captionId, const char* text) const {
  char caption[kCaptionSize];
  LoadResStringInto(captionId, caption, kCaptionSize);
  Ui().MessageBox(text, caption, kBoxOk);
}

void xErr::Report() {
  ShowBox(kMsgCaptionError, Text().c_str());
  // Cleared only after Text has run, since AppendTrace reads the count.
  gXErrTraceCount = 0;
}

void xErr::ReportAlt() {
  ShowBox(kMsgCaptionAlt, Text().c_str());
  gXErrTraceCount = 0;
}

void xFileOpen::FormatText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return;
  char format[kBoxTextSize];
  LoadResStringInto(msgNo(), format, kBoxTextSize);
  char scratch[kBoxTextSize];
  FormatInto(scratch, kBoxTextSize, format, fileName_.c_str());
  FormatInto(buffer, size, "%s", scratch);
  if (gDebugFlag) AppendRaisePoint(buffer, size);
}

void xInternal::FormatText(char* buffer, int size) const {
  LoadResStringInto(msgNo(), buffer, size);
  AppendRaisePoint(buffer, size);
}

xWatch::xWatch(i32 msgNo, const char* srcFile, i32 srcLine) : xErr(msgNo, srcFile, srcLine) {
  // An empty text_ sends FormatText to the message number instead.
  text_[0] = '\0';
}

xWatch::xWatch(const char* text, const char* srcFile, i32 srcLine) : xErr(0, srcFile, srcLine) {
  FormatInto(text_, kTextSize, "%s", text != nullptr ? text : "");
}

void xWatch::FormatText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return;
  if (text_[0] != '\0') {
    FormatInto(buffer, size, "%s", text_);
  } else if (msgNo() != 0) {
    LoadResStringInto(msgNo(), buffer, size);
  } else {
    buffer[0] = '\0';
  }
}

// Leaves the trace count alone, unlike xErr::Report.
void xWatch::Report() { ShowBox(kMsgCaptionError, Text().c_str()); }

int ActivityTextId(int mode) {
  static const int kTexts[] = {kMsgActivityIdle,      kMsgActivityConnecting,  kMsgActivityColdLoader,
                               kMsgActivityPilotBios, kMsgActivityLoadingBios, kMsgActivityCompilingBios,
                               kMsgActivityDebugging, kMsgActivityLoadingProgram};
  // The table order is the mode numbering: 3 gives kMsgActivityPilotBios, and -1 or 8 gives the
  // idle text.
  return mode >= 0 && mode < 8 ? kTexts[mode] : kMsgActivityIdle;
}

void xTCErr::ReportUnder(int captionId) const {
  char text[kBoxTextSize];
  int used = LoadResStringInto(ActivityTextId(gStatusMode), text, kBoxTextSize);
  // The exception's text starts where the activity text ended: after 30 characters, 482 bytes
  // remain.
  FormatText(text + used, kBoxTextSize - used);
  ShowBox(captionId, text);
}

void xTCErr::Report() { ReportUnder(kMsgCaptionError); }
void xTCErr::ReportAlt() { ReportUnder(kMsgCaptionAlt); }

void xTCComm::FormatText(char* buffer, int size) const {
  LoadResStringInto(msgNo(), buffer, size);
  if (gDebugFlag) {
    char again[kRepeatedTextSize];
    LoadResStringInto(msgNo(), again, kRepeatedTextSize);
    AppendFormat(buffer, size, "\n%s", again);
    AppendRaisePoint(buffer, size);
    AppendTrace(buffer, size);
  }
}

void xTCInit::FormatText(char* buffer, int size) const {
  // The general link text comes first; the exception's own message is added only in debug mode.
  LoadResStringInto(kMsgLinkSetupFailed, buffer, size);
  if (gDebugFlag) {
    char own[kRepeatedTextSize];
    LoadResStringInto(msgNo(), own, kRepeatedTextSize);
    AppendFormat(buffer, size, "\n%s", own);
    AppendRaisePoint(buffer, size);
    AppendTrace(buffer, size);
  }
}

namespace {
void ResetRaiseTrace() {
  // Blanks the entries too, where Report leaves old ones to be overwritten.
  for (XErrTraceEntry& e : gXErrTrace) e = XErrTraceEntry{};
  gXErrTraceCount = 0;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSupport, StateLife::kRun, "support/xerr", ResetRaiseTrace);
}  // namespace

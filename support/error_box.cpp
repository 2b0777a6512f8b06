/*
 * Shows message boxes whose captions, and mostly texts, come from the numbered messages.
 */
#include "support/error_box.h"

#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

namespace {
constexpr int kCaptionSize = 40;
}

int ShowErrorBox(const std::string& text) {
  char caption[kCaptionSize];
  LoadResStringInto(kMsgCaptionError, caption, kCaptionSize);
  return Ui().MessageBox(text, caption, kBoxOk | kBoxIconError);
}

int ShowNumberedErrorBox(int msgNo, const std::string& argument) {
  std::string format = LoadResString(msgNo);
  // Enough for one use of the argument: a 10-character format and a 5-character name give 16,
  // terminator included.
  int limit = static_cast<int>(format.size() + argument.size()) + 1;
  return ShowErrorBox(FormatString(limit, format.c_str(), argument.c_str()));
}

int ShowNumberedInfoBox(int msgNo) {
  return Ui().MessageBox(LoadResString(msgNo), LoadResString(kMsgCaptionAlt), kBoxOk | kBoxIconInfo);
}

#include "platform/ui_facade.h"

#include <cstdio>

namespace {

int DefaultAnswer(unsigned flags) {
  switch (flags & 0x0F) {
    case kBoxYesNo:
    case kBoxYesNoCancel:
      return kAnswerYes;
    default:
      return kAnswerOk;
  }
}

ConsoleUi gConsoleUi;
UiFacade* gUi = &gConsoleUi;

}  // namespace

int ConsoleUi::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return DefaultAnswer(flags);
}

int RecordingUi::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  boxes.push_back({text, caption, flags});
  if (answers.empty()) return DefaultAnswer(flags);
  int answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

UiFacade& Ui() { return *gUi; }

void SetUi(UiFacade* ui) { gUi = ui != nullptr ? ui : &gConsoleUi; }

#include "platform/ui_facade.h"

#include <cstdio>
#include <vector>

namespace {

int DefaultAnswer(unsigned flags) {
  // The low nibble holds the buttons: 0x24, a question icon with Yes and No, gives 4 and so Yes.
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
std::vector<UiFacade*> gStandIns;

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

UiFacade& Ui() { return gStandIns.empty() ? *gUi : *gStandIns.back(); }

UiFacade& UserUi() { return *gUi; }

void SetUi(UiFacade* ui) { gUi = ui != nullptr ? ui : &gConsoleUi; }

void AddStandInUi(UiFacade* ui) { gStandIns.push_back(ui); }

// Erases by pointer wherever it stands, so the order of the others is kept.
void RemoveStandInUi(UiFacade* ui) { std::erase(gStandIns, ui); }

int KeepingUi::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if ((flags & 0x0F) != kBoxOk) return UserUi().MessageBox(text, caption, flags);
  return RecordingUi::MessageBox(text, caption, flags);
}

/*
 * Shows message boxes and returns their answers, or declines at once, with the text on stderr,
 * when unattended or stopped.
 */
#include "gui/shell/qt_ui.h"

#include <QApplication>
#include <cstdio>

#include "gui/widgets/message_box.h"

namespace {

// The answer that does least: Cancel where the box has it, else No, else OK.
int DecliningAnswer(unsigned flags) {
  switch (flags & 0x0F) {
    case kBoxOkCancel:
    case kBoxYesNoCancel:
      return kAnswerCancel;
    case kBoxYesNo:
      return kAnswerNo;
    default:
      return kAnswerOk;
  }
}

}  // namespace

int QtUi::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (unattended_ || stopped_) {
    std::fprintf(stderr, "vek: [%s] %s\n", caption.c_str(), text.c_str());
    return DecliningAnswer(flags);
  }
  QMessageBox box(QApplication::activeWindow());
  SetUpMessageBox(box, text, caption, flags);
  const int answer = MessageBoxAnswer(box.exec());
  // Stop may be called while exec runs its nested loop; whatever the rejected box returned is then
  // replaced by the declining answer.
  return stopped_ ? DecliningAnswer(flags) : answer;
}

void QtUi::Stop() {
  stopped_ = true;
  if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

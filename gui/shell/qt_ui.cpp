#include "gui/shell/qt_ui.h"

#include <QApplication>

#include "gui/widgets/message_box.h"

int QtUi::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  QMessageBox box(QApplication::activeWindow());
  SetUpMessageBox(box, text, caption, flags);
  return MessageBoxAnswer(box.exec());
}

/*
 * Translates between the facade's numbers and Qt's, one function before the box runs and one after
 * it.
 */
#include "gui/widgets/message_box.h"

#include "platform/ui_facade.h"

void SetUpMessageBox(QMessageBox& box, const std::string& text, const std::string& caption, unsigned flags) {
  box.setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  box.setWindowTitle(QString::fromLatin1(caption.data(), static_cast<qsizetype>(caption.size())));
  // The second hex digit picks the icon, the lowest one the buttons; higher bits are ignored. An
  // unlisted icon value sets no icon.
  switch (flags & 0xF0) {
    case kBoxIconError: box.setIcon(QMessageBox::Critical); break;
    case kBoxIconQuestion: box.setIcon(QMessageBox::Question); break;
    case kBoxIconWarning: box.setIcon(QMessageBox::Warning); break;
    case kBoxIconInfo: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (flags & 0x0F) {
    case kBoxOkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case kBoxYesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case kBoxYesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    // An unlisted button value gets OK alone, so the box still has a button to close it.
    default: box.setStandardButtons(QMessageBox::Ok); break;
  }
}

int MessageBoxAnswer(int result) {
  switch (result) {
    case QMessageBox::Ok: return kAnswerOk;
    case QMessageBox::Yes: return kAnswerYes;
    case QMessageBox::No: return kAnswerNo;
    // Any other result, Cancel included, counts as a cancel.
    default: return kAnswerCancel;
  }
}

// A message box of the UI facade's kind (buttons and icon in its flags) as a
// Qt box, and the facade's answer for the button pressed.
#pragma once

#include <QMessageBox>
#include <string>

void SetUpMessageBox(QMessageBox& box, const std::string& text, const std::string& caption, unsigned flags);
// The facade's answer for the result of QMessageBox::exec.
int MessageBoxAnswer(int result);

// Answering an open dialog as a script or a test does: its title, fields and
// values written out, the fields given filled in, then the dialog closed with
// a button. Fields are the dialog's named edit controls (line edits, combo
// boxes, check boxes, radio buttons, spin boxes, by object name); a file
// dialog has the field "file"; a message box has none and shows its text.
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

#include "gui/app/script_line.h"

class QDialog;

// The dialog's description, one "  NAME=VALUE" line per field after
// "dialog: TITLE" (a message box: "  text: TEXT").
std::string DescribeDialog(QDialog& dialog);

// Fills and closes the dialog; an empty result when done, else why not.
std::string AnswerDialog(QDialog& dialog, const std::vector<std::pair<std::string, std::string>>& fields,
                         AnswerButton button);

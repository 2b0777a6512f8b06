/*
 * Lets the user pick a board from the model's rows in a modal dialog, writing each change of the
 * list straight into the model.
 */
#include "gui/dialogs/targetless_board_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_controls.h"
#include "gui/dialogs/latin1_text.h"
#include "gui/optionmodels/targetless_board_model.h"

bool TargetlessBoardDialog::Run(QWidget* parent, TargetlessBoardModel& model) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Select Targetless Board"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* boards = Named(new QComboBox(&dialog), "board");
  for (const std::string& row : model.Rows()) boards->addItem(FromBytes(row));
  boards->setCurrentIndex(model.selected());
  auto* label = new QLabel(QStringLiteral("&Board the program is compiled for:"), &dialog);
  label->setBuddy(boards);
  layout->addWidget(label);
  layout->addWidget(boards);
  auto* buttons = OkCancelButtons(&dialog);
  layout->addWidget(buttons);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // The model takes the index first, as CanAccept answers for the board it now holds.
  auto follow = [&model, boards, ok] {
    model.Select(boards->currentIndex());
    ok->setEnabled(model.CanAccept());
  };
  QObject::connect(boards, &QComboBox::currentIndexChanged, &dialog, follow);
  // The preselection was made before the signal was connected, so the OK button gets its first
  // state here.
  follow();
  boards->setFocus();
  // A cancel gives false, though the model keeps the row last selected in the list.
  return dialog.exec() == QDialog::Accepted && model.CanAccept();
}

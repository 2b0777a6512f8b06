// Small helpers every dialog builds its controls with: a control named by its
// id (scripts and tests find controls by these names) and the OK and Cancel
// buttons that end a dialog.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

template <typename W>
W* Named(W* widget, const char* id) {
  widget->setObjectName(QString::fromLatin1(id));
  return widget;
}

// A text field over its history list (find texts, watch expressions, dump
// addresses): the history is chosen from the list, never completed into the
// text, which a completion would turn from a typed "menu[i]" into a longer
// entry that begins with it.
inline QComboBox* HistoryCombo(QWidget* parent, const char* id, int limit) {
  auto* box = Named(new QComboBox(parent), id);
  box->setEditable(true);
  box->setCompleter(nullptr);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(limit);
  return box;
}

// OK ("id1") accepts and Cancel ("id2") rejects the dialog; further standard
// buttons (Help, Apply) are added but left to the caller to connect.
inline QDialogButtonBox* OkCancelButtons(QDialog* dialog, QDialogButtonBox::StandardButtons extra = {}) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | extra, dialog);
  Named(buttons->button(QDialogButtonBox::Ok), "id1");
  Named(buttons->button(QDialogButtonBox::Cancel), "id2");
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

/*
 * Puts up two modal dialogs, one for the list of watches and one for a memory dump, and leaves the
 * rules to the models behind them. The watch dialog changes its model at each Add or Delete and
 * mirrors the outcome in its list; OK only sets an ending code, which the static Run acts on once
 * the dialog has closed. The dump dialog copies its controls into the model, lets the model react
 * and copies the result back. Add, Delete and the dump's OK go through RunBoardRequest, and a
 * false answer closes the dialog as cancelled.
 */
#include "gui/dialogs/data_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "debug/watch_limit_text.h"
#include "gui/dialogs/dialog_controls.h"
#include "gui/dialogs/latin1_text.h"
#include "gui/settings/app_settings.h"
#include "platform/ui_facade.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

// Serves both as the field's maximum length and as the cut for the initial text: a selection of
// 300 characters arrives as its first 255.
constexpr int kWatchTextLimit = 255;

// A history list newest first, showing the text.
void FillHistory(QComboBox* box, const std::vector<std::string>& oldestFirst, const std::string& text) {
  for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it) box->addItem(FromBytes(*it));
  // Set after the items, because the first item added to an empty combo box becomes the current
  // one and would show in place of the given text.
  box->setCurrentText(FromBytes(text));
}

void ShowError(const std::string& text) { UserUi().MessageBox(text, "error", kBoxOk | kBoxIconError); }

}  // namespace

// ---------------------------------------------------------------- watches

WatchDialog::WatchDialog(WatchWindowModel& watches, int limit, ADDR24 pc, const std::string& initial,
                         QWidget* parent, std::function<void()> runWatches, BoardRequest request)
    : QDialog(parent),
      watches_(watches),
      limit_(limit),
      pc_(pc),
      runWatches_(std::move(runWatches)),
      request_(std::move(request)) {
  setWindowTitle(QStringLiteral("Watch Expression"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  text_ = HistoryCombo(this, "id101", kWatchTextLimit);
  // The history in list order.
  for (const std::string& entry : watches.history()) text_->addItem(FromBytes(entry));
  text_->setCurrentText(FromBytes(initial.substr(0, kWatchTextLimit)));
  text_->lineEdit()->selectAll();
  form->addRow(QStringLiteral("&Expression:"), text_);
  list_ = Named(new QListWidget(this), "id102");
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  form->addRow(QStringLiteral("&Watches:"), list_);
  layout->addLayout(form);
  auto* buttons = OkCancelButtons(this);
  add_ = Named(buttons->addButton(QStringLiteral("&Add"), QDialogButtonBox::ActionRole), "id103");
  delete_ = Named(buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::ActionRole), "id104");
  // Add and Delete act in the dialog; neither ends it.
  add_->setAutoDefault(false);
  // With auto default off, Enter goes to OK even while one of these two buttons has the focus.
  delete_->setAutoDefault(false);
  // A failure (the link's, the watch compiler's) ends nothing but the
  // button's work: it is reported here.
  auto guarded = [](const std::function<void()>& work) {
    // The work runs in a slot, and Qt does not support exceptions that pass through its event
    // handling.
    try {
      work();
    } catch (...) {
      ReportCurrentException();
    }
  };
  connect(add_, &QPushButton::clicked, this, [this, guarded] { guarded([this] { Add(); }); });
  connect(delete_, &QPushButton::clicked, this, [this, guarded] { guarded([this] { DeleteNewest(); }); });
  connect(text_, &QComboBox::editTextChanged, this, [this] { UpdateEnabling(); });
  layout->addWidget(buttons);
  // The watches, newest first.
  const std::vector<std::string>& texts = watches.texts();
  // Row 0 is the newest watch. Add and DeleteNewest rely on this when they insert or take row 0
  // instead of filling the list again.
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) list_->addItem(FromBytes(*it));
  UpdateEnabling();
  text_->setFocus();
}

std::string WatchDialog::text() const { return ToBytes(text_->currentText()); }

// Must run after each change of the text or of the number of watches. Add stays enabled at the
// limit, so that a click there gets the message from AtLimit.
void WatchDialog::UpdateEnabling() {
  add_->setEnabled(!text().empty());
  delete_->setEnabled(watches_.Count() > 0);
}

// Not a plain query: at the limit it also shows the message, so callers test it last, when nothing
// else rules the action out. With a limit of 8, the seventh watch leaves room and the eighth does
// not.
bool WatchDialog::AtLimit() {
  if (watches_.Count() < limit_) return false;
  ShowError(WatchLimitText(limit_));
  return true;
}

void WatchDialog::Add() {
  const std::string expression = text();
  if (expression.empty() || AtLimit()) return;
  // Looked up before the request, since the model's Add could change the history and the answer
  // with it.
  const bool newToHistory = std::find(watches_.history().begin(), watches_.history().end(), expression) ==
                            watches_.history().end();
  WatchListResult result;
  // The values are asked for inside the same request, so a link failure in either step gives the
  // one false answer handled below.
  const bool answered = RunBoardRequest(request_, [&] {
    result = watches_.Add(expression, pc_);
    // The new watch's value, now: not only at the next stop.
    if (result.outcome == WatchListOutcome::kAdded && runWatches_) runWatches_();
  });
  // The link failed: the session ends with the dialog.
  if (!answered) return reject();
  // Depends on the history only, not on the outcome: an expression the model refused can still be
  // picked from the list and corrected.
  if (newToHistory) text_->insertItem(0, FromBytes(expression));
  text_->setCurrentText(FromBytes(expression));
  // Only kAdded touches the list, which keeps its rows in step with the model's watches. The model
  // can still answer kLimit although AtLimit let the expression through.
  switch (result.outcome) {
    case WatchListOutcome::kAdded: list_->insertItem(0, FromBytes(expression)); break;
    case WatchListOutcome::kDuplicate: ShowError(expression + " is watched already."); break;
    case WatchListOutcome::kLimit: ShowError(WatchLimitText(limit_)); break;
    case WatchListOutcome::kNoRoom: ShowError("The watch code area is full."); break;
    case WatchListOutcome::kNotCompiled: ShowError(result.error); break;
  }
  UpdateEnabling();
  // The next expression is typed where this one was.
  text_->setFocus();
  text_->lineEdit()->selectAll();
}

void WatchDialog::DeleteNewest() {
  bool deleted = false;
  if (!RunBoardRequest(request_, [&] { deleted = watches_.DeleteNewest(); })) return reject();
  // takeItem removes the row without freeing it and hands it to the caller, hence the delete. When
  // the model deleted nothing, the row stays.
  if (deleted) delete list_->takeItem(0);
  UpdateEnabling();
}

void WatchDialog::accept() {
  // The text of a watch in the list adds nothing: at the limit too, OK only
  // runs the watches.
  if (!text().empty() && !watches_.IsWatch(text()) && AtLimit()) return;
  // Both codes differ from QDialog's own Accepted (1), and kCancelled equals its Rejected (0), so
  // Run can tell a plain reject from the two kinds of OK.
  done(text().empty() ? kWithoutText : kWithText);
}

bool WatchDialog::Run(QWidget* parent, WatchWindowModel& watches, int limit, ADDR24 pc, const std::string& initial,
                      const std::function<void()>& runWatches, const BoardRequest& request) {
  WatchDialog dialog(watches, limit, pc, initial, parent, runWatches, request);
  const int ending = dialog.exec();
  if (ending == kCancelled) return false;
  // The dialog is closed but still exists on the stack, so its text can be read.
  const std::string expression = dialog.text();
  // Covers OK with an empty field and OK on an expression that is a watch already. Neither
  // evaluates anything new, so the result is false although the watches were run.
  if (ending != kWithText || watches.IsWatch(expression)) {
    if (runWatches) runWatches();
    return false;
  }
  // Reached only with a text that is not yet a watch. The limit gets its own wording below; other
  // refusals are shown only if they carry an error text.
  const WatchListResult result = watches.EvaluateOnce(expression, pc);
  if (result.outcome == WatchListOutcome::kLimit) ShowError(WatchLimitText(limit));
  else if (result.outcome != WatchListOutcome::kAdded && !result.error.empty()) ShowError(result.error);
  return result.outcome == WatchListOutcome::kAdded;
}

// ---------------------------------------------------------------- dump

DumpDialog::DumpDialog(DumpDialogModel& model, DumpDialogServices& services, QWidget* parent)
    : QDialog(parent), model_(model), services_(services) {
  setWindowTitle(QStringLiteral("Memory Dump"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  address_ = HistoryCombo(this, "id102", DumpDialogModel::kAddressLimit);
  FillHistory(address_, gEnvironmentSettings.dumpHistory.entries(), model.address);
  form->addRow(QStringLiteral("&Address:"), address_);
  logical_ = Named(new QRadioButton(QStringLiteral("&Logical"), this), "id108");
  physical_ = Named(new QRadioButton(QStringLiteral("&Physical"), this), "id109");
  wholeFlash_ = Named(new QRadioButton(QStringLiteral("Whole &flash to a binary file"), this), "id111");
  // One group for all three buttons, though they stand in different rows: checking one clears the
  // other two.
  auto* modes = new QButtonGroup(this);
  for (QRadioButton* button : {logical_, physical_, wholeFlash_}) modes->addButton(button);
  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(logical_);
  modeRow->addWidget(physical_);
  form->addRow(QStringLiteral("Addresses:"), modeRow);
  toFile_ = Named(new QCheckBox(QStringLiteral("Dump to &text file"), this), "id103");
  form->addRow(toFile_);
  file_ = HistoryCombo(this, "id104", DumpDialogModel::kFileLimit);
  FillHistory(file_, gEnvironmentSettings.fileHistory.entries(), model.file);
  browse_ = Named(new QPushButton(QStringLiteral("&Browse..."), this), "id112");
  browse_->setAutoDefault(false);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(browse_);
  // A row of two controls: its label's mnemonic goes to the file's field.
  auto* fileLabel = new QLabel(QStringLiteral("F&ile:"), this);
  fileLabel->setBuddy(file_);
  form->addRow(fileLabel, fileRow);
  count_ = Named(new QLineEdit(this), "id105");
  count_->setMaxLength(DumpDialogModel::kCountLimit);
  form->addRow(QStringLiteral("&Bytes:"), count_);
  form->addRow(wholeFlash_);
  layout->addLayout(form);
  auto* buttons = OkCancelButtons(this);
  layout->addWidget(buttons);

  // The handlers hang on clicked, which setChecked does not emit, so FromModel can set the
  // controls without calling them again. ToModel comes first because FromModel rewrites every
  // field, and text typed since the last exchange would be lost.
  connect(toFile_, &QCheckBox::clicked, this, [this](bool checked) {
    ToModel();
    model_.ToFileClicked(checked);
    FromModel();
  });
  connect(wholeFlash_, &QRadioButton::clicked, this, [this] {
    ToModel();
    model_.WholeFlashClicked();
    FromModel();
  });
  // The button is captured by value, as the loop variable is gone when the click comes. Logical
  // passes false to ModeClicked and physical passes true.
  for (QRadioButton* button : {logical_, physical_})
    connect(button, &QRadioButton::clicked, this, [this, button] {
      ToModel();
      model_.ModeClicked(button == physical_);
      FromModel();
    });
  connect(browse_, &QPushButton::clicked, this, [this] {
    const std::string chosen = chooseFile();
    // An empty name means the choice was cancelled; model and field keep what they had.
    if (chosen.empty()) return;
    model_.FileChosen(chosen);
    file_->setCurrentText(FromBytes(chosen));
  });
  FromModel();
  address_->setFocus();
}

// Logical has no flag of its own: it is the state in which both physical and wholeFlash are false.
void DumpDialog::ToModel() {
  model_.address = ToBytes(address_->currentText());
  model_.toFile = toFile_->isChecked();
  model_.file = ToBytes(file_->currentText());
  model_.count = ToBytes(count_->text());
  model_.physical = physical_->isChecked();
  model_.wholeFlash = wholeFlash_->isChecked();
}

// Whole flash wins over physical. If the model holds both as true, wholeFlash_ gets checked, and
// the next ToModel then reads physical as false. Which fields are enabled is the model's answer,
// so this has to follow any change to the model's modes.
void DumpDialog::FromModel() {
  address_->setCurrentText(FromBytes(model_.address));
  toFile_->setChecked(model_.toFile);
  file_->setCurrentText(FromBytes(model_.file));
  count_->setText(FromBytes(model_.count));
  (model_.wholeFlash ? wholeFlash_ : model_.physical ? physical_ : logical_)->setChecked(true);
  for (QWidget* w : {static_cast<QWidget*>(address_), static_cast<QWidget*>(toFile_)})
    w->setEnabled(model_.AddressEnabled());
  count_->setEnabled(model_.CountEnabled());
  file_->setEnabled(model_.FileEnabled());
  browse_->setEnabled(model_.FileEnabled());
}

std::string DumpDialog::chooseFile() {
  QFileDialog dialog(this, QStringLiteral("Dump to"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Binary Files (*.bin)"), QStringLiteral("All Files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ToBytes(dialog.selectedFiles().front());
}

void DumpDialog::accept() {
  // The model decides on its own fields, so the controls are read before Accept. If Accept gives
  // false, close stays false and the dialog remains open with its contents.
  ToModel();
  bool close = false;
  try {
    if (!RunBoardRequest(services_.request, [&] { close = model_.Accept(services_); })) {
      // The link failed: the session ends with the dialog.
      QDialog::reject();
      return;
    }
  } catch (xErr& error) {
    // A link error or a cancel ends the dialog; the command reports it.
    error.Report();
    // Leads to the common exit below, so Run returns true here as it does after a plain OK.
    close = true;
  }
  if (close) QDialog::accept();
}

bool DumpDialog::Run(QWidget* parent, DumpDialogModel& model, DumpDialogServices& services) {
  DumpDialog dialog(model, services, parent);
  return dialog.exec() == QDialog::Accepted;
}

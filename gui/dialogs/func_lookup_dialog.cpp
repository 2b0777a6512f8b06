/*
 * Shows one library function for reading or for building a call to it, and lets the user choose a
 * function from a filtered list. The lookup dialog owns its model: the argument pane's text is
 * handed over on each step, on OK and in insertCall, and the model supplies the texts to show
 * next. The browser only refers to its model: a change of category or library goes to the model
 * first, then Fill rebuilds the function list from it. Both dialogs share the static helpOpener
 * behind their Help buttons.
 */
#include "gui/dialogs/func_lookup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/dialogs/dialog_controls.h"
#include "gui/dialogs/latin1_text.h"

namespace {


QLineEdit* Shown(QWidget* parent, const char* id) {
  auto* edit = Named(new QLineEdit(parent), id);
  edit->setReadOnly(true);
  return edit;
}

// Without wrapping and in a fixed-width font, lines and columns stay as the text has them.
// applyLook can replace the font later.
QPlainTextEdit* Pane(QWidget* parent, const char* id, bool readOnly) {
  auto* pane = Named(new QPlainTextEdit(parent), id);
  pane->setReadOnly(readOnly);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  pane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  return pane;
}

// OK, Cancel and Help; Help is for the function shownFunction gives then.
QDialogButtonBox* OkCancelHelp(QDialog* dialog, std::function<std::string()> shownFunction) {
  // The function's name is asked for at the click, not when the buttons are built, so Help follows
  // the selection of that moment. helpOpener is tested then too and may be set after the dialog
  // exists.
  auto* buttons = OkCancelButtons(dialog, QDialogButtonBox::Help);
  Named(buttons->button(QDialogButtonBox::Help), "id123");
  QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog, [shownFunction = std::move(shownFunction)] {
    if (FuncLookupDialog::helpOpener) FuncLookupDialog::helpOpener(shownFunction());
  });
  return buttons;
}

}  // namespace

// ---------------------------------------------------------------- lookup

std::function<void(const std::string&)> FuncLookupDialog::helpOpener;

FuncLookupDialog::FuncLookupDialog(std::unique_ptr<FuncLookupModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
  // The constructor's parameter was moved from and is null by now, so everything below reads
  // model_.
  setWindowTitle(FromBytes(model_->Caption()));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  lookup_ = Pane(this, "id113", true);
  QString block;
  for (const std::string& line : model_->BlockLines()) block += FromBytes(line) + QLatin1Char('\n');
  lookup_->setPlainText(block);
  layout->addWidget(lookup_, 3);

  auto* views = new QHBoxLayout;
  descriptionView_ = Named(new QRadioButton(QStringLiteral("&Description"), this), "id103");
  parameterView_ = Named(new QRadioButton(QStringLiteral("&Parameters"), this), "id104");
  // Checked before the toggled signal is connected, so setParameterView does not run yet; the
  // explicit hide of parameters_ further down brings the page in line with this button.
  descriptionView_->setChecked(true);
  auto* browse = Named(new QPushButton(QStringLiteral("&Browse..."), this), "id46");
  auto* print = Named(new QPushButton(QStringLiteral("P&rint..."), this), "id24337");
  views->addWidget(descriptionView_);
  views->addWidget(parameterView_);
  views->addStretch();
  views->addWidget(print);
  views->addWidget(browse);
  layout->addLayout(views);

  parameters_ = new QWidget(this);
  auto* form = new QFormLayout(parameters_);
  auto* stepper = new QHBoxLayout;
  number_ = Shown(parameters_, "id106");
  number_->setMaximumWidth(60);
  auto* previous = Named(new QPushButton(QStringLiteral("<"), parameters_), "previous");
  auto* next = Named(new QPushButton(QStringLiteral(">"), parameters_), "next");
  stepper->addWidget(number_);
  stepper->addWidget(previous);
  stepper->addWidget(next);
  stepper->addStretch();
  form->addRow(QStringLiteral("Parameter:"), stepper);
  type_ = Shown(parameters_, "id109");
  name_ = Shown(parameters_, "id108");
  form->addRow(QStringLiteral("Type:"), type_);
  form->addRow(QStringLiteral("Name:"), name_);
  argument_ = Pane(parameters_, "id110", false);
  argument_->setMaximumHeight(70);
  form->addRow(QStringLiteral("&Argument:"), argument_);
  description_ = Pane(parameters_, "id105", true);
  form->addRow(QStringLiteral("Description:"), description_);
  layout->addWidget(parameters_, 2);
  parameters_->hide();

  layout->addWidget(OkCancelHelp(this, [this] { return model_->name(); }));

  // Uses toggled, not clicked, because it also fires when code checks the button, and
  // setParameterView depends on that.
  connect(parameterView_, &QRadioButton::toggled, this, [this](bool on) { setParameterView(on); });
  // The local buttons next and previous hide the methods of the same names, hence this-> in the
  // two handlers.
  connect(next, &QPushButton::clicked, this, [this] { this->next(); });
  connect(previous, &QPushButton::clicked, this, [this] { this->previous(); });
  connect(browse, &QPushButton::clicked, this, [this] {
    if (onBrowse) onBrowse();
  });
  connect(print, &QPushButton::clicked, this, [this] {
    if (onPrint) onPrint();
  });
  ShowParameter();
  resize(700, 480);
}

void FuncLookupDialog::applyLook(const Look& look) {
  // Pointers to the optional colours, so that an unset one can be skipped. Each palette starts
  // from the pane's present one: a Look with only a background changes Base alone, and a colour
  // set by an earlier call stays.
  const std::pair<QPalette::ColorRole, const std::optional<QColor>*> colours[] = {
      {QPalette::Text, &look.text},
      {QPalette::Base, &look.background},
      {QPalette::HighlightedText, &look.selectionText},
      {QPalette::Highlight, &look.selectionBackground}};
  for (QPlainTextEdit* pane : {lookup_, description_, argument_}) {
    pane->setFont(look.font);
    QPalette palette = pane->palette();
    for (const auto& [role, colour] : colours) {
      if (!*colour) continue;
      // A pane shows its selection in the same colours with or without the focus.
      palette.setColor(QPalette::Active, role, **colour);
      palette.setColor(QPalette::Inactive, role, **colour);
    }
    pane->setPalette(palette);
  }
}

std::string FuncLookupDialog::PaneText() const { return ToBytes(argument_->toPlainText()); }

QString FuncLookupDialog::lookupText() const { return lookup_->toPlainText(); }
QString FuncLookupDialog::argumentText() const { return argument_->toPlainText(); }
// Changes the pane only. The model learns of the text at the next step, at OK or in insertCall.
void FuncLookupDialog::setArgumentText(const QString& text) { argument_->setPlainText(text); }

// Works in two passes when called from code. With the description showing, setParameterView(true)
// checks parameterView_, whose toggled signal calls this method again; now the button agrees with
// the argument, and the second pass updates the model, the page and the focus. A click by the user
// arrives with the button already switched and takes the second pass directly.
void FuncLookupDialog::setParameterView(bool on) {
  if (parameterView_->isChecked() != on) {
    (on ? parameterView_ : descriptionView_)->setChecked(true);
    return;  // the toggle comes back here
  }
  model_->SetParameterView(on);
  parameters_->setVisible(on);
  if (on) argument_->setFocus();
}

// Overwrites the argument pane, so an edited argument must have reached the model before this is
// called.
void FuncLookupDialog::ShowParameter() {
  number_->setText(FromBytes(model_->NumberText()));
  type_->setText(FromBytes(model_->TypeText()));
  name_->setText(FromBytes(model_->NameText()));
  description_->setPlainText(FromBytes(model_->DescriptionText()));
  argument_->setPlainText(FromBytes(model_->ArgumentText()));
}

void FuncLookupDialog::next() {
  // Hands over the argument being left before ShowParameter replaces it in the pane; previous
  // keeps the same order.
  model_->Next(PaneText());
  ShowParameter();
}

void FuncLookupDialog::previous() {
  model_->Previous(PaneText());
  ShowParameter();
}

// The pane is read once, so BuildCall and Ok work on the same text, and the call is built before
// Ok acts. It closes through QDialog::accept, because this class's own accept would run the
// model's Ok a second time. The call is returned only if Ok reported success.
std::string FuncLookupDialog::insertCall() {
  setParameterView(true);
  const std::string text = PaneText();
  const std::string call = model_->BuildCall(text);
  const bool written = model_->Ok(text);
  QDialog::accept();
  return written ? call : std::string();
}

void FuncLookupDialog::accept() {
  model_->Ok(PaneText());
  QDialog::accept();
}

// ---------------------------------------------------------------- browser

FuncBrowserDialog::FuncBrowserDialog(FuncBrowserModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setWindowTitle(QStringLiteral("Library Functions"));
  auto* layout = new QVBoxLayout(this);
  categories_ = Named(new QListWidget(this), "id101");
  categories_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (const std::string& c : model.Categories()) categories_->addItem(FromBytes(c));
  // Room for two rows and a margin: a row of 17 pixels gives 42.
  categories_->setMaximumHeight(categories_->sizeHintForRow(0) * 2 + 8);
  // Selected before the signal is connected, so the model is not told what it just supplied.
  if (categories_->count() > 0) categories_->item(0)->setSelected(model.categorySelected());
  layout->addWidget(categories_);
  auto* form = new QFormLayout;
  library_ = Named(new QComboBox(this), "library");
  // Takes index 0, so the model's first library stands at index 1. The handler below turns index 0
  // into the empty name, which selects all libraries.
  library_->addItem(QStringLiteral("(all)"));
  for (const std::string& name : model.Libraries()) library_->addItem(FromBytes(name));
  form->addRow(QStringLiteral("&Library:"), library_);
  functions_ = Named(new QComboBox(this), "id102");
  functions_->setMinimumWidth(420);
  form->addRow(QStringLiteral("&Function:"), functions_);
  layout->addLayout(form);
  layout->addWidget(OkCancelHelp(this, [this] {
    // Fill adds the entries in the model's order, so a row number is also an index into entries().
    // An empty list has current index -1, and the name is then empty.
    const int index = functions_->currentIndex();
    const std::vector<DescribedFunction>& entries = model_.entries();
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index)].name
                                                                  : std::string();
  }));
  connect(categories_, &QListWidget::itemSelectionChanged, this, [this] {
    model_.SelectCategory(categories_->count() > 0 && categories_->item(0)->isSelected());
    Fill();
  });
  connect(library_, &QComboBox::currentIndexChanged, this, [this](int index) {
    model_.SetLibrary(index <= 0 ? std::string() : ToBytes(library_->itemText(index)));
    Fill();
  });
  Fill();
}

// The model must hold its new filter before this runs. The selection is set last, since adding the
// first item to the emptied box makes that item current.
void FuncBrowserDialog::Fill() {
  functions_->clear();
  for (const DescribedFunction& f : model_.entries()) functions_->addItem(FromBytes(f.text));
  functions_->setCurrentIndex(model_.selected());
}

void FuncBrowserDialog::setLibrary(const QString& library) {
  int index = 0;
  // Starts at 1 to pass over the entry for all libraries, which remains the choice if nothing
  // matches.
  for (int i = 1; i < library_->count(); ++i)
    if (LibraryNameMatches(ToBytes(library_->itemText(i)), ToBytes(library))) index = i;
  // Setting the index it already has would emit no signal, so the model and the list are updated
  // directly; otherwise the handler of currentIndexChanged does it.
  if (index == library_->currentIndex()) {
    model_.SetLibrary(ToBytes(library));
    Fill();
  } else {
    library_->setCurrentIndex(index);
  }
}

QStringList FuncBrowserDialog::entries() const {
  QStringList list;
  for (int i = 0; i < functions_->count(); ++i) list.push_back(functions_->itemText(i));
  return list;
}

bool FuncBrowserDialog::Run(QWidget* parent, FuncBrowserModel& model) {
  FuncBrowserDialog dialog(model, parent);
  return dialog.exec() == QDialog::Accepted;
}

void FuncBrowserDialog::accept() {
  // Changes in the function box are not followed while the dialog is open, so the choice must be
  // passed on before Ok uses it.
  model_.Select(functions_->currentIndex());
  model_.Ok();
  QDialog::accept();
}

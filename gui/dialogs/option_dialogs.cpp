/*
 * Builds the settings dialogs as forms over a model that lives on the stack of the call. The
 * fields start from the model's values; at a commit the handler copies them back and calls the
 * model's Commit, while range spins hold a reference into the model and need no copying. A model
 * is declared before its dialog, so it outlives the widgets and handlers that refer to it. The
 * handlers capture locals by reference, which holds because they run inside exec, before those
 * locals go. The board discovery and the tips use plain dialogs instead, driven by a timer and by
 * buttons.
 */
#include "gui/dialogs/option_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QColorDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "gui/dialogs/latin1_text.h"
#include "gui/dialogs/option_dialog.h"
#include "gui/optionmodels/compile_info_model.h"
#include "gui/optionmodels/compiler_options_model.h"
#include "gui/optionmodels/debugger_options_model.h"
#include "gui/optionmodels/display_options_model.h"
#include "gui/optionmodels/editor_options_model.h"
#include "gui/optionmodels/help_pages.h"
#include "gui/optionmodels/memory_options_model.h"
#include "gui/optionmodels/option_field.h"
#include "gui/settings/settings_records.h"
#include "link/link_errors.h"
#include "platform/resource_module.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"

namespace {

// The index is the level itself, so the order of the texts must not change: "serious" is level 1.
constexpr const char* kWarningChoices[] = {"none", "serious", "all"};  // by warning level

std::vector<std::string> WarningChoices() { return {std::begin(kWarningChoices), std::end(kWarningChoices)}; }

// Finds the level by the text's place in kWarningChoices, so "all" gives 2. Text that matches no
// choice gives 0, the same as "none".
i16 WarningLevelOf(const std::string& text) {
  // The bound has to equal the length of kWarningChoices; a choice added there without raising it
  // would read back as 0.
  for (i16 i = 0; i < 3; ++i)
    if (text == kWarningChoices[i]) return i;
  return 0;
}

// Enables the widgets while the box is checked. The handler keeps its own
// copy of the list: an initializer list's elements end with the call.
void EnableWith(QCheckBox* box, std::vector<QWidget*> widgets) {
  // Captures pointers, not widgets: the box and the listed widgets have to live as long as the
  // connection can fire.
  auto follow = [box, widgets = std::move(widgets)] {
    for (QWidget* w : widgets) w->setEnabled(box->isChecked());
  };
  // The box is also the context object, so the connection ends with it.
  QObject::connect(box, &QCheckBox::toggled, box, follow);
  // toggled fires only on a change, so the state the box opened with is applied here by hand.
  follow();
}

// A button that fills a path field from the file dialog, starting at the
// field's folder, or the program's when the field is empty. Its label names
// the field it fills.
QPushButton* BrowseButton(OptionDialog& dialog, QLineEdit* field, const char* label, const char* title,
                          const char* filter) {
  // The dialog owns the button; callers keep the pointer only to enable and disable it.
  auto* button = new QPushButton(QString::fromLatin1(label), &dialog);
  // Built from the field's own object name, so the field must have its name before this runs. A
  // field named "libFile" gives "libFileBrowse".
  button->setObjectName(field->objectName() + QStringLiteral("Browse"));
  dialog.form()->addRow(button);
  // title and filter are kept as bare pointers until the click, so they must outlive the dialog;
  // the callers pass string literals.
  QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, field, title, filter] {
    const QString start =
        field->text().isEmpty() ? QString::fromLocal8Bit(ProgramDirectory().c_str()) : field->text();
    // Separate filters are divided by ";;", the form Qt's file dialog expects.
    const QString chosen = QFileDialog::getOpenFileName(&dialog, QString::fromLatin1(title), start,
                                                        QString::fromLatin1(filter));
    // A cancelled file dialog returns an empty string, and the field then keeps its text.
    if (!chosen.isEmpty()) field->setText(chosen);
  });
  return button;
}

}  // namespace

// Returns true only when the dialog was closed by an accepted commit. A commit made with Apply and
// followed by Cancel therefore returns false although the settings were changed.
bool RunEditorOptionsDialog(QWidget* parent) {
  EditorOptionsModel model;
  OptionDialog dialog("Editor Options", kEditorOptionsHelp, parent);
  QLineEdit* tabs = dialog.addText("tabs", "&Tab width:", model.tabs);
  QCheckBox* indent = dialog.addCheck("autoIndent", "&Auto indent", model.autoIndent);
  QCheckBox* trailing = dialog.addCheck("removeTrailingWhitespace", "&Remove trailing whitespace",
                                        model.removeTrailingWhitespace);
  // Runs once for each OK or Apply, so it reads every field afresh and must not count on being
  // called a single time.
  dialog.setCommit([&] {
    model.tabs = FieldText(tabs);
    model.autoIndent = indent->isChecked();
    model.removeTrailingWhitespace = trailing->isChecked();
    // Commit returns the refusal's message. An empty one tells the dialog that the values were
    // taken.
    return OptionRefusal{"Editor Options", model.Commit()};
  });
  dialog.finish();
  return dialog.exec() == QDialog::Accepted;
}

// The project is given to the model twice: to read the values the form opens with, and again at
// the commit. Both browse buttons stand at the end of the form, after the text fields, because
// rows appear in the order they are added.
bool RunCompilerOptionsDialog(QWidget* parent, TVKProject* project) {
  CompilerOptionsModel model(project);
  OptionDialog dialog("Compiler Options", kCompilerOptionsHelp, parent);
  // The level indexes kWarningChoices directly, so the model has to hold 0, 1 or 2 here.
  QComboBox* warnings = dialog.addChoice("warnings", "&Warnings reported:", WarningChoices(),
                                         kWarningChoices[model.warningLevel]);
  QCheckBox* index = dialog.addCheck("indexChecks", "Run-time &index checks", model.indexChecks);
  QCheckBox* pointer = dialog.addCheck("pointerChecks", "Run-time &pointer checks", model.pointerChecks);
  QCheckBox* size = dialog.addCheck("optimizeSize", "Optimize for &size", model.optimizeSize);
  QCheckBox* prototypes = dialog.addCheck("prototypes", "Check p&rototypes", model.prototypes);
  QCheckBox* demotion = dialog.addCheck("demotion", "Check &demotion", model.demotion);
  QCheckBox* pointerTypes = dialog.addCheck("pointerWarnings", "Check pointer &types", model.pointerWarnings);
  QCheckBox* inRam = dialog.addCheck("inRam", "Program in RA&M", model.inRam);
  QCheckBox* restrict = dialog.addCheck("restrictWatch", "Restrict &watch expressions", model.restrictWatch);
  QCheckBox* useLib = dialog.addCheck("useLibFile", "Use a &library directory file", model.useLibFile);
  QLineEdit* lib = dialog.addText("libFile", "Library directory file:", model.libFile);
  QCheckBox* useBios = dialog.addCheck("useBiosFile", "Use a &BIOS file", model.useBiosFile);
  QLineEdit* bios = dialog.addText("biosFile", "BIOS file:", model.biosFile);
  QLineEdit* errors = dialog.addText("errorLimit", "&Errors shown:", model.errorLimit);
  QLineEdit* warningLimit = dialog.addText("warningLimit", "W&arnings shown:", model.warningLimit);
  QLineEdit* defines = dialog.addText("defines", "De&fines:", model.defines);
  QPushButton* browseLib = BrowseButton(dialog, lib, "Browse for the library directory file...",
                                        "Choose a Library Directory File",
                                        "Library Directory Files (*.dir);;Text Files (*.txt);;Any File (*)");
  QPushButton* browseBios =
      BrowseButton(dialog, bios, "Browse for the BIOS file...", "Choose a BIOS to Compile", "BIOS Files (*.c *.C)");
  // Field and button follow the box together, so a path cannot be browsed for while its box is
  // clear. Both must exist before this call.
  EnableWith(useLib, {lib, browseLib});
  EnableWith(useBios, {bios, browseBios});
  dialog.setCommit([&] {
    // The choice comes back as text and is looked up again, the reverse of the indexing that chose
    // the current entry.
    model.warningLevel = WarningLevelOf(FieldText(warnings));
    model.indexChecks = index->isChecked();
    model.pointerChecks = pointer->isChecked();
    model.optimizeSize = size->isChecked();
    model.prototypes = prototypes->isChecked();
    model.demotion = demotion->isChecked();
    model.pointerWarnings = pointerTypes->isChecked();
    model.inRam = inRam->isChecked();
    model.restrictWatch = restrict->isChecked();
    model.useLibFile = useLib->isChecked();
    // The path is handed over even while its box is clear, since a disabled field still holds its
    // text; the flag set just before tells the model whether the file is in use.
    model.libFile = FieldText(lib);
    model.useBiosFile = useBios->isChecked();
    model.biosFile = FieldText(bios);
    model.errorLimit = FieldText(errors);
    model.warningLimit = FieldText(warningLimit);
    model.defines = FieldText(defines);
    std::string refusal = model.Commit(project);
    // Refused defines were reported by the project already.
    return OptionRefusal{"Compiler Options", refusal == "defines" ? std::string() : refusal};
  });
  dialog.finish();
  return dialog.exec() == QDialog::Accepted;
}

// Works without a rebuild flag when the pointer is null. Otherwise the flag is only ever raised
// here, so the caller has to initialize it.
bool RunDebuggerOptionsDialog(QWidget* parent, TVKProject* project, bool* rebuild) {
  DebuggerOptionsModel model;
  OptionDialog dialog("Debugger Options", kDebuggerOptionsHelp, parent);
  QLineEdit* output = dialog.addText("outputFile", "Stdio &output file:", model.outputFile);
  QCheckBox* autoOpen = dialog.addCheck("autoOpenStdio", "Open the stdio window &automatically", model.autoOpenStdio);
  QCheckBox* log = dialog.addCheck("logStdio", "&Log the stdio output", model.logStdio);
  QCheckBox* append = dialog.addCheck("appendLog", "A&ppend to the log", model.appendLog);
  QCheckBox* breakpoints = dialog.addCheck("enableBreakpoints", "Enable &breakpoints", model.enableBreakpoints);
  // The box steps model.maxBreakpoints itself through a reference, which is why the commit below
  // has no line for it. The same goes for maxWatches.
  RangeSpinBox* maxBreakpoints =
      dialog.addSpin("maxBreakpoints", "Max breakpoints:", model.maxBreakpoints, kBreakpointSpinRange, false);
  QCheckBox* step = dialog.addCheck("enableAsmSingleStep", "Enable assembly &single step", model.enableAsmSingleStep);
  QCheckBox* watches = dialog.addCheck("enableWatches", "Enable &watch expressions", model.enableWatches);
  RangeSpinBox* maxWatches = dialog.addSpin("maxWatches", "Max watch expressions:", model.maxWatches, kWatchSpinRange, false);
  EnableWith(breakpoints, {maxBreakpoints});
  EnableWith(watches, {maxWatches});
  dialog.setCommit([&] {
    model.outputFile = FieldText(output);
    model.autoOpenStdio = autoOpen->isChecked();
    model.logStdio = log->isChecked();
    model.appendLog = append->isChecked();
    model.enableBreakpoints = breakpoints->isChecked();
    model.enableAsmSingleStep = step->isChecked();
    model.enableWatches = watches->isChecked();
    bool marked = model.Commit(project);
    // Or-ed, not assigned, because Apply can commit more than once. If Apply marks a rebuild and
    // the following OK changes nothing, the flag goes true | false and stays true.
    if (rebuild != nullptr) *rebuild = *rebuild || marked;
    // This commit has no refusal to report, so OK always counts as committed.
    return OptionRefusal{};
  });
  dialog.finish();
  return dialog.exec() == QDialog::Accepted;
}

namespace {

// One row for RunSpinDialog. It holds references, so the spin and the range must outlive the call;
// the callers pass members of their local model and named ranges.
struct SpinField {
  const char* name;
  const char* label;
  RangeSpin& spin;
  const SpinRange& range;
};

// A dialog of hexadecimal spins whose commit has nothing to refuse.
template <class Model>
bool RunSpinDialog(QWidget* parent, const char* title, u32 help, Model& model, std::initializer_list<SpinField> spins) {
  // Takes the model by reference because the spins in the list refer into that same object.
  // Passing a copy would commit values the user never touched.
  OptionDialog dialog(title, help, parent);
  // The final true asks for hexadecimal display, unlike the spins of the debugger options.
  for (const SpinField& f : spins) dialog.addSpin(f.name, f.label, f.spin, f.range, true);
  // Nothing is copied first: stepping a spin has already changed the model. Cancel still leaves
  // the settings alone, because the changed model is dropped without Commit.
  dialog.setCommit([&] {
    model.Commit();
    return OptionRefusal{};
  });
  dialog.finish();
  return dialog.exec() == QDialog::Accepted;
}

// A colour kept as 0xBBGGRR.
QColor FromColourRef(u32 colour) {
  // Red sits in the lowest byte, the reverse of the usual 0xRRGGBB. 0xFF8000 gives red 0, green
  // 128 and blue 255; bits above the lowest 24 are ignored.
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}
// The inverse of FromColourRef for the three colour bytes; alpha is dropped. Red 255, green 128,
// blue 0 gives 0x0080FF.
u32 ToColourRef(const QColor& colour) {
  return static_cast<u32>(colour.red()) | static_cast<u32>(colour.green()) << 8 | static_cast<u32>(colour.blue()) << 16;
}

// The colour chooser offers the sixteen custom colours of the settings and
// keeps what the user made of them, whichever button closed it.
bool ChooseColour(QColorDialog& chooser) {
  // A reference to the live settings and not to a dialog's model, so custom colours changed here
  // stay even when the options dialog is cancelled afterwards.
  std::array<u32, 16>& custom = gEnvironmentSettings.customColors;
  // Bounded by both sides, so neither Qt's table nor the array is indexed past its end if their
  // sizes differ.
  const int count = std::min(QColorDialog::customCount(), static_cast<int>(custom.size()));
  // Qt keeps the custom colours in one table shared by all colour dialogs, so they have to be
  // loaded before exec and read back after it.
  for (int i = 0; i < count; ++i) QColorDialog::setCustomColor(i, FromColourRef(custom[static_cast<std::size_t>(i)]));
  const bool accepted = chooser.exec() == QDialog::Accepted;
  for (int i = 0; i < count; ++i) custom[static_cast<std::size_t>(i)] = ToColourRef(QColorDialog::customColor(i));
  return accepted;
}

}  // namespace

bool RunMemoryMapDialog(QWidget* parent) {
  MemoryMapModel model;
  // The spins and the model argument must belong to the same object: RunSpinDialog commits the
  // model it is given, and the rows only say which of its spins to show.
  return RunSpinDialog(parent, "Memory Map", kMemoryMapHelp, model,
                       {{"userStack", "&User stack:", model.userStack, kUserStackRange},
                        {"auxStack", "&Auxiliary stack:", model.auxStack, kAuxStackRange},
                        {"heap", "&Heap:", model.heap, kHeapRange},
                        {"free", "&Free space:", model.free, kFreeRange}});
}

bool RunReserveDialog(QWidget* parent) {
  ReserveModel model;
  return RunSpinDialog(parent, "Reserve", kReserveHelp, model,
                       {{"rootReserve", "&Root reserve:", model.rootReserve, kRootReserveRange},
                        {"xmemReserve", "&Extended reserve:", model.xmemReserve, kXmemReserveRange}});
}

// result is written at each commit attempt, a refused one included, and is left untouched when the
// user cancels without trying. The return value tells whether the dialog was accepted.
bool RunCommOptionsDialog(QWidget* parent, TVKProject* project,
                          const std::function<std::unique_ptr<BoardFinder>()>& finder, CommCommit* result) {
  CommOptionsModel model;
  OptionDialog dialog("Communications", kCommOptionsHelp, parent);
  QComboBox* port = dialog.addChoice("port", "Serial &port:", SerialPortChoices(), model.port);
  QLineEdit* device = dialog.addText("serialDevice", "Serial &device:", model.serialDevice);
  QComboBox* baud = dialog.addChoice("baudRate", "&Baud rate:", BaudRateChoices(), model.baudRate);
  QComboBox* stop = dialog.addChoice("stopBits", "&Stop bits:", StopBitChoices(), model.stopBits);
  QCheckBox* dsr = dialog.addCheck("verifyDsr", "&Verify DSR", model.verifyDsr);
  auto* explanation = new QLabel(&dialog);
  explanation->setObjectName(QStringLiteral("dsrExplanation"));
  // As tall as the taller of its texts: the controls below stay where they are.
  int tallest = 0;
  // Sets each text in turn only to measure it. The loop ends on the text for true, so the one
  // matching the model has to be set again below.
  for (bool on : {false, true}) {
    explanation->setText(FromBytes(DsrExplanation(on)));
    tallest = std::max(tallest, explanation->sizeHint().height());
  }
  explanation->setMinimumHeight(tallest);
  explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  explanation->setText(FromBytes(DsrExplanation(model.verifyDsr)));
  dialog.form()->addRow(explanation);
  QCheckBox* usb = dialog.addCheck("usbSerial", "USB to serial &converter", model.usbSerial);
  QCheckBox* tcp = dialog.addCheck("useTcp", "Use the &network (TCP)", model.useTcp);
  QLineEdit* address = dialog.addText("address", "&Address:", model.address);
  // Limits typing to the length the address may have, so an overlong one is stopped in the field
  // and not first at the commit.
  address->setMaxLength(kNetAddressSize);
  QLineEdit* name = dialog.addText("name", "&Name:", model.name);
  QLineEdit* tcpPort = dialog.addText("tcpPort", "P&ort:", model.tcpPort);
  auto* discover = new QPushButton(QStringLiteral("&Discover..."), &dialog);
  discover->setObjectName(QStringLiteral("discover"));
  // Checkable so that a script can press it; it runs once and comes up again.
  discover->setCheckable(true);
  dialog.form()->addRow(discover);
  // The explanation follows the box at once, before any commit; the model's verifyDsr is updated
  // only by the commit handler.
  QObject::connect(dsr, &QCheckBox::toggled, explanation,
                   [explanation](bool on) { explanation->setText(FromBytes(DsrExplanation(on))); });
  // Visibility is decided once, when the dialog is built; enabling changes with the TCP box.
  for (QWidget* w : std::initializer_list<QWidget*>{tcp, address, name, tcpPort, discover})
    w->setVisible(model.networkShown());
  // Puts the box's state into the model first, because networkEnabled and serialEnabled are asked
  // of the model and would otherwise answer for the previous state. The TCP box is in neither
  // list, so this never disables the control that switches back.
  auto follow = [&] {
    model.useTcp = tcp->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{address, name, tcpPort, discover}) w->setEnabled(model.networkEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{port, device, baud, stop, dsr, usb}) w->setEnabled(model.serialEnabled());
  };
  QObject::connect(tcp, &QCheckBox::toggled, &dialog, follow);
  // Sets the opening state, since connecting does not fire the signal.
  follow();
  QObject::connect(discover, &QPushButton::toggled, &dialog, [&](bool on) {
    // setChecked(false) at the end of a run fires this signal again with false; without this
    // return the button would start another discovery.
    if (!on) return;
    // After the click has returned: the discovery dialog runs modally.
    QTimer::singleShot(0, &dialog, [&] {
      // Made anew for each press and destroyed when this handler ends, after the discovery dialog
      // has closed. A null finder skips the discovery and only releases the button.
      std::unique_ptr<BoardFinder> boards = finder();
      BoardReply board;
      if (boards != nullptr && RunDiscoveryDialog(&dialog, *boards, &board)) {
        // Only the fields are filled; the settings change when the user accepts this dialog.
        address->setText(FromBytes(board.address));
        name->setText(FromBytes(board.name));
        tcpPort->setText(FromBytes(board.port));
      }
      // Releases the button whether or not a board was chosen, so that it can be pressed again.
      discover->setChecked(false);
    });
  });
  dialog.setCommit([&] {
    model.port = FieldText(port);
    model.serialDevice = FieldText(device);
    model.baudRate = FieldText(baud);
    model.stopBits = FieldText(stop);
    model.verifyDsr = dsr->isChecked();
    model.usbSerial = usb->isChecked();
    model.useTcp = tcp->isChecked();
    model.address = FieldText(address);
    model.name = FieldText(name);
    model.tcpPort = FieldText(tcpPort);
    // All fields are handed over, the disabled ones included; useTcp tells the model which group
    // applies.
    CommCommit commit = model.Commit(project);
    if (result != nullptr) *result = commit;
    return OptionRefusal{commit.title, commit.message};
  });
  // Without an Apply button, so the dialog is left by OK or Cancel.
  dialog.finish(false);
  return dialog.exec() == QDialog::Accepted;
}

// Listens on a timer and lists boards as they answer. The user selects a row, double-clicks one or
// names a board in the box. Returns false on cancel, on a failed start and when the listening ends
// in a failure or without a board; chosen is written only when the result is true, and may be
// null.
bool RunDiscoveryDialog(QWidget* parent, BoardFinder& finder, BoardReply* chosen) {
  BoardDiscoveryModel model(finder);
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Board Discovery"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("boards"));
  list->setRootIsDecorated(false);
  QStringList headers;
  for (const std::string& c : BoardDiscoveryModel::Columns()) headers << FromBytes(c);
  list->setHeaderLabels(headers);
  layout->addWidget(list);
  // The chosen board by name (scripts): OK waits for it while the discovery listens.
  auto* board = new QComboBox(&dialog);
  board->setObjectName(QStringLiteral("board"));
  board->setEditable(true);
  layout->addWidget(board);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* select = buttons->button(QDialogButtonBox::Ok);
  select->setText(QStringLiteral("&Select"));
  // Off until refresh finds something to select.
  select->setEnabled(false);
  layout->addWidget(buttons);

  // Adds only the boards beyond the rows already listed: with two rows and three boards, only
  // index 2 is added. This relies on the model appending and never reordering, because a list row
  // is later passed to Choose as a board index.
  auto refresh = [&] {
    for (int i = list->topLevelItemCount(); i < static_cast<int>(model.boards().size()); ++i) {
      QStringList cells;
      for (const std::string& cell : BoardDiscoveryModel::Row(model.boards()[static_cast<std::size_t>(i)]))
        cells << FromBytes(cell);
      list->addTopLevelItem(new QTreeWidgetItem(cells));
      board->addItem(cells.front());
    }
    // Any text in the box is enough, so that a script can name a board and press Select before
    // that board has answered.
    select->setEnabled(model.selectEnabled() || !board->currentText().isEmpty());
  };
  QTimer timer;
  // Filled by tick and shown after exec has returned; it also marks that the dialog closed by
  // itself and not by the user.
  std::string failure;
  // One step of the discovery. While the model listens it only refreshes the rows; any other
  // result stops the timer. A failure or no answering board leaves a message and closes the
  // dialog, and the remaining outcome leaves the dialog open for a choice.
  auto tick = [&] {
    BoardDiscoveryModel::TickResult r = model.Tick();
    // Comes before the result is looked at, so boards that arrived with the last tick are listed
    // too.
    refresh();
    if (r == BoardDiscoveryModel::TickResult::kListening) return;
    timer.stop();
    if (r == BoardDiscoveryModel::TickResult::kFailed) failure = LinkErrorText(model.failure());
    if (r == BoardDiscoveryModel::TickResult::kNoBoard) failure = LoadResString(kMsgNoBoardAnswered);
    if (!failure.empty()) dialog.reject();
  };
  // A row the model does not take leaves the dialog open.
  auto choose = [&](int row) {
    if (model.Choose(row)) dialog.accept();
  };
  QObject::connect(&timer, &QTimer::timeout, &dialog, tick);
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, &dialog,
                   [&](QTreeWidgetItem* item) { choose(list->indexOfTopLevelItem(item)); });
  // Typing has to go through refresh because that is where the Select button is updated.
  QObject::connect(board, &QComboBox::editTextChanged, &dialog, [&] { refresh(); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // A current row in the list wins over the text in the box.
    if (QTreeWidgetItem* item = list->currentItem()) return choose(list->indexOfTopLevelItem(item));
    const std::string wanted = ToBytes(board->currentText());
    // A board named before it answered: listen for it while the time lasts.
    for (;;) {
      // Compares the whole text with the name or the address, case included; the first match in
      // answering order is taken.
      for (std::size_t i = 0; i < model.boards().size(); ++i)
        if (model.boards()[i].name == wanted || model.boards()[i].address == wanted) return choose(static_cast<int>(i));
      // An inactive timer means tick has ended the listening. It is tested after the search, so
      // boards from the final tick are still looked through once.
      if (!timer.isActive()) return;
      // The timer cannot fire while this handler runs, so the loop waits one period and calls tick
      // itself, at the same pace as the timer.
      QThread::msleep(BoardDiscoveryModel::kTickMs);
      tick();
    }
  });
  // Listening has to start before the first tick. On a nonzero code the dialog is never shown and
  // the message goes to the parent.
  if (int code = model.Start(); code != 0) {
    QMessageBox::warning(parent, QStringLiteral("Board Discovery"), FromBytes(LinkErrorText(code)));
    return false;
  }
  timer.start(BoardDiscoveryModel::kTickMs);
  bool accepted = dialog.exec() == QDialog::Accepted;
  // Reported over the parent, because the discovery dialog has already closed.
  if (!failure.empty()) QMessageBox::warning(parent, QStringLiteral("Board Discovery"), FromBytes(failure));
  if (!accepted || model.chosen() == nullptr) return false;
  // Copied out here because the chosen board belongs to the model, which ends with this function.
  if (chosen != nullptr) *chosen = *model.chosen();
  return true;
}

// The form shows one item of one window at a time. Item 0 is the window's font and the later ones
// are colours, so the index alone decides which fields are enabled and which setter a commit uses.
bool RunDisplayOptionsDialog(QWidget* parent, const std::function<void()>& applied) {
  DisplayOptionsModel model;
  // Point sizes are converted with the parent's resolution; 96 stands in when there is no parent.
  // The same value is used for showing and for committing, so a size survives the round trip.
  const int dpi = parent != nullptr ? parent->logicalDpiY() : 96;
  OptionDialog dialog("Display Options", kDisplayOptionsHelp, parent);
  QComboBox* window = dialog.addChoice("window", "&Window:", DisplayWindowNames(), DisplayWindowNames().front());
  QComboBox* item = dialog.addChoice("item", "&Item:", DisplayItemLabels(0), "Font");
  QLineEdit* font = dialog.addText("font", "&Font:", model.FontOf(0, 0)->faceName);
  QLineEdit* points = dialog.addText("points", "&Size (points):", std::to_string(model.FontPoints(0, dpi)));
  QLineEdit* colour = dialog.addText("colour", "&Colour (r,g,b):", "");
  auto* choose = new QPushButton(QStringLiteral("C&hoose..."), &dialog);
  dialog.form()->addRow(choose);
  auto fillItems = [&] {
    // Clearing and refilling move the box's current index, and that signal runs showItem. In
    // between the index is -1, for which all three fields are disabled.
    item->clear();
    for (const std::string& label : DisplayItemLabels(window->currentIndex())) item->addItem(FromBytes(label));
  };
  // The chosen item as it is in force (or as Apply left it).
  auto showItem = [&] {
    // Refills the fields from the model, so text typed for an item and not applied is replaced
    // when another item is picked.
    const int w = window->currentIndex(), i = item->currentIndex();
    font->setEnabled(i == 0);
    points->setEnabled(i == 0);
    colour->setEnabled(i > 0);
    if (const FontOption* f = model.FontOf(w, i)) {
      font->setText(FromBytes(f->faceName));
      points->setText(QString::number(model.FontPoints(w, dpi)));
    }
    if (const ColorOption* c = model.ColourOf(w, i))
      colour->setText(c->useDefault != 0 ? QString() : FromBytes(ColourText(c->colour)));
  };
  QObject::connect(window, &QComboBox::currentIndexChanged, &dialog, [&] { fillItems(); });
  QObject::connect(item, &QComboBox::currentIndexChanged, &dialog, [&] { showItem(); });
  // The boxes were filled before their signals were connected, so the first item has to be shown
  // by hand.
  showItem();
  // The choosers start from what the fields show; OK there without a change
  // leaves the fields as they are.
  QObject::connect(choose, &QPushButton::clicked, &dialog, [&] {
    if (item->currentIndex() == 0) {
      QFontDialog chooser(&dialog);
      chooser.setOption(QFontDialog::MonospacedFonts);
      chooser.setCurrentFont(QFont(font->text(), points->text().toInt()));
      // Read back from the chooser, because Qt may settle on another font than the field names.
      // Comparing with the field's text would then take an untouched OK for a change.
      const QFont shown = chooser.currentFont();
      if (chooser.exec() != QDialog::Accepted) return;
      const QFont chosen = chooser.selectedFont();
      // Only family and size are compared and kept, since the form has no field for a style such
      // as bold.
      if (chosen.family() == shown.family() && chosen.pointSize() == shown.pointSize()) return;
      font->setText(chosen.family());
      points->setText(QString::number(chosen.pointSize()));
    } else {
      const std::optional<u32> shown = ParseColourText(FieldText(colour));
      // Text that does not parse as a colour starts the chooser at white.
      const QColor start = shown ? FromColourRef(*shown) : QColor(Qt::white);
      QColorDialog chooser(start, &dialog);
      if (!ChooseColour(chooser)) return;
      const QColor chosen = chooser.selectedColor();
      if (!chosen.isValid() || chosen == start) return;
      // Goes back through the 0xBBGGRR form so that the text has the same shape as the one
      // showItem writes.
      colour->setText(FromBytes(ColourText(ToColourRef(chosen))));
    }
  });
  // Takes only the item on show. A refused text returns before Commit, so neither the settings nor
  // the panes change.
  dialog.setCommit([&] {
    const int w = window->currentIndex(), i = item->currentIndex();
    const std::string refused = i == 0 ? model.SetFontText(w, FieldText(font), FieldText(points), dpi)
                                       : model.SetColourText(w, i, FieldText(colour));
    if (!refused.empty()) return OptionRefusal{"Display Options", refused};
    model.Commit();
    // Called after Commit, so that the panes find the new settings in force, and once for each
    // Apply as well as for OK. An empty function is allowed.
    if (applied) applied();
    return OptionRefusal{};
  });
  dialog.finish();
  return dialog.exec() == QDialog::Accepted;
}

// Shows read-only lines, one for each text, with the name serving as both object name and label.
// The result of exec is ignored because there is nothing to commit.
void RunCompileInfoDialog(QWidget* parent, const CompileInfo& info, i32 boardType) {
  OptionDialog dialog("Compile Information", kCompileInfoHelp, parent);
  for (const auto& [name, text] : CompileInfoTexts(info, boardType)) dialog.addShown(name.c_str(), name.c_str(), text);
  dialog.finish(false);
  dialog.exec();
}

// Works on the caller's tips directly, with no OK or Cancel: the position reached and the start-up
// choice remain in that object after the dialog closes.
void RunTipDialog(QWidget* parent, TipsModel& tips) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Tip of the Day"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* title = new QLabel(&dialog);
  title->setObjectName(QStringLiteral("title"));
  QFont big = title->font();
  big.setBold(true);
  // Six points above the label's normal size, so a 9-point font gives a 15-point title.
  big.setPointSize(big.pointSize() + 6);
  title->setFont(big);
  title->setStyleSheet(QStringLiteral("color: blue; background: white"));
  auto* body = new QPlainTextEdit(&dialog);
  body->setObjectName(QStringLiteral("body"));
  body->setReadOnly(true);
  auto* startup = new QCheckBox(QStringLiteral("&Show tips at start-up"), &dialog);
  startup->setObjectName(QStringLiteral("showAtStartup"));
  startup->setChecked(tips.showAtStartup());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  // Buttons of the action role do not close the dialog, so the user can page through the tips.
  QPushButton* previous = buttons->addButton(QStringLiteral("&Previous Tip"), QDialogButtonBox::ActionRole);
  QPushButton* next = buttons->addButton(QStringLiteral("&Next Tip"), QDialogButtonBox::ActionRole);
  for (QWidget* w : std::initializer_list<QWidget*>{title, body, startup, buttons}) layout->addWidget(w);
  auto show = [&] {
    title->setText(FromBytes(tips.tip().title));
    body->setPlainText(FromBytes(tips.tip().body));
  };
  QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
    tips.Next();
    show();
  });
  QObject::connect(previous, &QPushButton::clicked, &dialog, [&] {
    tips.Previous();
    show();
  });
  // Connected after the box got its initial state, so opening the dialog does not write the choice
  // back.
  QObject::connect(startup, &QCheckBox::toggled, &dialog, [&](bool on) { tips.SetShowAtStartup(on); });
  // The Close button carries Qt's reject role, so it arrives as rejected.
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Moves on before the first show, so each opening starts with the tip after the last one shown.
  tips.Next();
  show();
  dialog.exec();
}

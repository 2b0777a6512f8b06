/*
 * Opens help and printing windows over the pane of the current MDI child. Function help and
 * browsing both load the description index first and end in openLookup, which shows a modeless
 * dialog that deletes itself on closing; the library browser that may come before it is modal and
 * leaves its choice in gBrowseResult. Printing, page setup and preview share the one AppPrinter,
 * so a setting left on it by one command is seen by the next.
 */
#include "gui/shell/pane_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "compcore/funcdesc/description_index.h"
#include "compcore/input/app_paths.h"
#include "driver/compile_environment.h"
#include "driver/project_build_options.h"
#include "gui/settings/app_settings.h"
#include "gui/shell/desktop.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/pane_preview.h"
#include "gui/widgets/pane_printer.h"
#include "support/xerr.h"
#include "support/unforeseen_failure.h"

namespace {

// The lines of a text that a dialog shows, as a pane to print.
class LinesPane : public PaneModel {
 public:
  explicit LinesPane(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  const char* GetLineText(int line) override {
    // The pointer belongs to lines_, so it is good only while this pane lives. A line below 0 or
    // past the last gives null.
    return line >= 0 && line < static_cast<int>(lines_.size()) ? lines_[static_cast<std::size_t>(line)].c_str()
                                                               : nullptr;
  }
  int GetLineCount() override { return static_cast<int>(lines_.size()); }

 private:
  std::vector<std::string> lines_;
};

PanePrintJob JobFor(TextPaneWidget& pane, bool selection) {
  PanePrintJob job;
  job.font = pane.displayOptions().font;
  job.selectionOnly = selection;
  return job;
}

}  // namespace

void PaneCommands::install(MainWindow& w) {
  w.setCommandBody(46, [this] { functionHelp(); });
  w.setCommandBody(198, [this] { browse(); });
  w.setCommandBody(24337, [this] { printCommand(); });
  w.setCommandBody(24338, [this] { printSetup(); });
  w.setCommandBody(24340, [this] { preview(); });
}

TextPaneWidget* PaneCommands::currentPane() const {
  QMdiSubWindow* current = desktop_.mainWindow()->childArea()->currentSubWindow();
  // The cast also gives null for a child window whose widget is no text pane, so callers need only
  // one check.
  return current != nullptr ? dynamic_cast<TextPaneWidget*>(current->widget()) : nullptr;
}

bool PaneCommands::readyDescriptions() {
  // The library host reads the file a compile of the project would read.
  gLibDirFile = ProjectLibraryDirectoryFile(CompileEnvironment::LibraryDirectoryFile());
  // Must come after the assignment, so that a project switched since the last call is read through
  // its own directory file.
  return EnsureDescriptionIndex();
}

FuncLookupDialog* PaneCommands::openLookup(const std::string& name, TextPaneWidget* pane, bool lookupOnly, i32 caret) {
  LookupOpening opening;
  opening.entry = FindDescriptionEntry(name);
  opening.name = name;
  opening.lookupOnly = lookupOnly;
  opening.caret = caret;
  // The cast of a null pane is null too. A pane that is no editor fills opening.pane but leaves
  // opening.editor unset.
  auto* editor = dynamic_cast<EditorWindow*>(pane);
  if (pane != nullptr) opening.pane = &pane->model();
  if (editor != nullptr) opening.editor = &editor->editor();
  std::unique_ptr<FuncLookupModel> model;
  try {
    // The model is built before the dialog, so a failure here leaves no window behind: it is
    // reported and the caller gets null.
    model = std::make_unique<FuncLookupModel>(opening);
  } catch (...) {
    ReportCurrentException();
    return nullptr;
  }
  auto* dialog = new FuncLookupDialog(std::move(model), desktop_.mainWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The look of the library lookup windows.
  const PaneStyle look = PaneStyleFrom(gDisplaySettings.libraryLookup);
  auto colour = [](const std::optional<Colour>& c) { return c ? std::optional<QColor>(ToQColor(*c)) : std::nullopt; };
  dialog->applyLook({look.font, colour(look.foreground), colour(look.background), colour(look.selectionForeground),
                     colour(look.selectionBackground)});
  // The editor may close first: the dialog then writes nowhere.
  if (editor != nullptr)
    QObject::connect(editor, &QObject::destroyed, dialog, [dialog] { dialog->model().DetachEditor(); });
  // Its print command prints the description block.
  dialog->onPrint = [this, dialog, font = look.font] {
    LinesPane lines(dialog->model().BlockLines());
    PrintWithDialog(lines, font);
  };
  dialog->onBrowse = [this] {
    FuncBrowserModel browser;
    if (FuncBrowserDialog::Run(desktop_.mainWindow(), browser) && FindDescriptionEntry(gBrowseResult) != nullptr)
      openLookup(gBrowseResult, nullptr, true, -1);
  };
  // A guarded pointer: it turns null when the closed dialog is deleted. A newer lookup takes its
  // place here while an older one may still be open.
  lookup_ = dialog;
  dialog->show();
  return dialog;
}

FuncLookupDialog* PaneCommands::functionHelp(const std::string& word) {
  if (!readyDescriptions()) return nullptr;
  if (!word.empty()) {
    // A given word never falls back to the browser; without a description the result is null.
    if (FindDescriptionEntry(word) == nullptr) return nullptr;
    return openLookup(word, nullptr, true, -1);
  }
  TextPaneWidget* pane = currentPane();
  if (pane == nullptr) return nullptr;
  PaneModel& model = pane->model();
  const i32 caret = model.GetCaretPosition();
  const std::string atCaret = model.GetWordAt(caret);
  if (!atCaret.empty() && FindDescriptionEntry(atCaret) != nullptr)
    return openLookup(atCaret, pane, model.lookup_only, caret);
  // The browser runs a nested event loop in which the pane may be closed, and this pointer then
  // turns null.
  QPointer<TextPaneWidget> alive(pane);
  FuncBrowserModel browser;
  if (!FuncBrowserDialog::Run(desktop_.mainWindow(), browser) || FindDescriptionEntry(gBrowseResult) == nullptr)
    return nullptr;
  // The test of alive comes first because model is a reference into the pane: once the pane is
  // gone, && keeps it from being read.
  return openLookup(gBrowseResult, alive, alive != nullptr && model.lookup_only, caret);
}

void PaneCommands::browse(const std::string& library, const std::function<void(FuncBrowserDialog&)>& shown) {
  if (!readyDescriptions()) return;
  FuncBrowserModel browser;
  FuncBrowserDialog dialog(browser, desktop_.mainWindow());
  if (!library.empty()) dialog.setLibrary(QString::fromLatin1(library.c_str()));
  if (shown) shown(dialog);
  if (dialog.exec() == QDialog::Accepted && FindDescriptionEntry(gBrowseResult) != nullptr)
    openLookup(gBrowseResult, nullptr, true, -1);
}

int PaneCommands::print(const PrintRequest& request) {
  TextPaneWidget* pane = currentPane();
  if (pane == nullptr) return -1;
  QPrinter& printer = AppPrinter();
  printer.setFromTo(request.fromPage, request.toPage);
  printer.setCopyCount(request.copies);
  // A request for the selection when nothing is selected is treated as a request without one.
  const bool selection = request.selection && pane->model().HasSelection();
  const int pages = PrintPaneWindow(*pane, printer, selection);
  // The printer outlives this call, so the range goes back to 0, 0 (Qt's value for all pages) and
  // the copies to one; else the next print would inherit them.
  printer.setFromTo(0, 0);
  printer.setCopyCount(1);
  return pages;
}

void PaneCommands::printCommand() {
  if (TextPaneWidget* pane = currentPane()) PrintWithDialog(pane->model(), pane->displayOptions().font);
}

void PaneCommands::PrintWithDialog(PaneModel& model, const QFont& font) {
  QPrinter& printer = AppPrinter();
  const bool hasSelection = model.HasSelection();
  PanePrintJob job;
  job.font = font;
  // The dialog takes the focus, which may clear the selection: it is kept.
  model.SaveSelectionForPrint();
  QPrintDialog dialog(&printer, desktop_.mainWindow());
  dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  // The pages are counted before the user chooses what to print, and the upper limit stops at 999:
  // a text of 1200 pages offers 1 to 999.
  dialog.setMinMax(1, std::min(PanePrintPages(model, printer, job).count, 999));
  dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection : QAbstractPrintDialog::AllPages);
  if (dialog.exec() == QDialog::Accepted) {
    // Clears a range that an earlier print may have left on the shared printer, which would
    // otherwise still limit this one.
    if (dialog.printRange() != QAbstractPrintDialog::PageRange) printer.setFromTo(0, 0);
    job.selectionOnly = hasSelection && dialog.printRange() == QAbstractPrintDialog::Selection;
    PrintPane(model, printer, job);
  }
  // Runs after a cancelled dialog too, to pair with the save above.
  model.RestoreSavedSelection();
}

void PaneCommands::printSetup() {
  QPageSetupDialog dialog(&AppPrinter(), desktop_.mainWindow());
  dialog.exec();
}

void PaneCommands::preview(const std::function<void(PanePreviewDialog&)>& shown) {
  TextPaneWidget* pane = currentPane();
  if (pane == nullptr) return;
  PaneModel& model = pane->model();
  model.SaveSelectionForPrint();
  {
    // The inner block destroys the dialog before the selection is restored below.
    PanePreviewDialog dialog(model, AppPrinter(), JobFor(*pane, false), [this] { printCommand(); },
                             desktop_.mainWindow());
    if (shown) shown(dialog);
    dialog.exec();
  }
  model.RestoreSavedSelection();
}

void PaneCommands::printToPdf(const std::string& file) {
  QPrinter& printer = AppPrinter();
  if (file.empty()) {
    printer.setOutputFileName(QString());
    printer.setOutputFormat(QPrinter::NativeFormat);
    return;
  }
  // The format is set explicitly so that a name without the .pdf suffix works too. It stays in
  // force for later prints until a call with an empty name.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(file.c_str()));
}

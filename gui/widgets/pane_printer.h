// Prints the lines of a text pane: pages laid out at screen resolution with
// the pane's font, margins in thousandths of an inch, long lines cut.
#pragma once

#include <QFont>
#include <functional>

#include "gui/panes/pane_model.h"
#include "gui/panes/print_layout.h"

class QPrinter;
class TextPaneWidget;

struct PanePrintJob {
  QFont font;
  // Only the lines of the selection saved when the print command started.
  bool selectionOnly = false;
  PrintMargins margins = kDefaultPrintMargins;
  // Units per inch of the page layout (the screen's).
  int screenDpi = 96;
};

// The pages a print covers: with selectionOnly the pages of the selection's
// lines (a selection that ends at column 0 leaves that line out), else all;
// narrowed to the printer's page range when it has one.
struct PrintPages {
  int first = 1;
  int last = 1;
  int count = 1;  // the pane's page count
  int linesPerPage = 0;
};
PrintPages PanePrintPages(PaneModel& pane, QPrinter& printer, const PanePrintJob& job);

// Prints the pages (all pages when the printer has no range), each copy of
// the printer's copy count when the printer does not make copies itself
// (collated: the whole range again; else each page again). Returns the
// number of pages printed, 0 when not one line fits on a page, kPrintFailed
// when the printer cannot be opened (a PDF file that cannot be written).
inline constexpr int kPrintFailed = -2;
int PrintPane(PaneModel& pane, QPrinter& printer, const PanePrintJob& job);

// The program's one printer, made at its first use with the pane margins.
QPrinter& AppPrinter();

// The pane side of the print command: saves the pane's selection, lets `ask`
// (the print dialog, when given) set up the printer or cancel (false), prints
// with the pane's font, and shows the saved selection again, whatever the
// dialog's focus changes did to it. Returns the pages printed, or
// kPrintFailed.
int PrintPaneWindow(TextPaneWidget& window, QPrinter& printer, bool selectionOnly,
                    const std::function<bool(QPrinter&)>& ask = {});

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

// Prints the printer's page range (all pages when it has none); returns the
// number of pages printed, 0 when not one line fits on a page.
int PrintPane(PaneModel& pane, QPrinter& printer, const PanePrintJob& job);

// The pane side of the print command: saves the pane's selection, lets `ask`
// (the print dialog, when given) set up the printer or cancel (false), prints
// with the pane's font, and shows the saved selection again, whatever the
// dialog's focus changes did to it. Returns the pages printed.
int PrintPaneWindow(TextPaneWidget& window, QPrinter& printer, bool selectionOnly,
                    const std::function<bool(QPrinter&)>& ask = {});

// Prints the lines of a text pane: pages laid out at screen resolution with
// the pane's font, margins in thousandths of an inch, long lines cut.
#pragma once

#include <QFont>

#include "gui/common/pane_model.h"
#include "gui/common/print_layout.h"

class QPrinter;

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

/*
 * Lays a pane's lines out in screen units and paints them on a printer. PrintPaneWindow saves the
 * selection and calls PrintPane, which takes the page size from Geometry and the page range from
 * PanePrintPages, lists the pages in printing order and then draws them. The selection must be
 * saved first, because the range and the lines are read from saved_sel_anchor and saved_sel_end.
 */
#include "gui/widgets/pane_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "gui/widgets/text_pane_widget.h"

namespace {

struct PageGeometry {
  int width = 0;
  int height = 0;
  int lineHeight = 0;
  int linesPerPage = 0;
};

PageGeometry Geometry(QPrinter& printer, const PanePrintJob& job) {
  PageGeometry g;
  QRect device = printer.pageLayout().paintRectPixels(printer.resolution());
  // Without a printable area the zeros stay, and a linesPerPage of 0 makes the callers stop before
  // they divide by it or open the printer.
  if (device.isEmpty()) return g;
  // Device pixels become screen units: 4800 pixels at 600 per inch give 4800 * 96 / 600 = 768.
  g.width = device.width() * job.screenDpi / printer.resolution();
  g.height = device.height() * job.screenDpi / printer.resolution();
  QFontMetrics metrics(job.font);
  g.lineHeight = metrics.height() + metrics.leading();
  if (g.lineHeight <= 0) g.lineHeight = 10;
  g.linesPerPage = PrintLinesPerPage(g.height, g.lineHeight, job.screenDpi, job.margins);
  return g;
}

}  // namespace

PrintPages PanePrintPages(PaneModel& pane, QPrinter& printer, const PanePrintJob& job) {
  PrintPages pages;
  pages.linesPerPage = Geometry(printer, job).linesPerPage;
  if (pages.linesPerPage <= 0) return pages;
  pages.count = PrintPageCount(pane.GetLineCount(), pages.linesPerPage);
  pages.last = pages.count;
  if (job.selectionOnly) {
    // The selection's lines in text order, whichever end was set first.
    const i32 low = std::min(pane.saved_sel_anchor, pane.saved_sel_end);
    const i32 high = std::max(pane.saved_sel_anchor, pane.saved_sel_end);
    int lastLine = PositionLine(high);
    if (PositionColumn(high) == 0 && lastLine > PositionLine(low)) --lastLine;
    pages.first = PositionLine(low) / pages.linesPerPage + 1;
    pages.last = lastLine / pages.linesPerPage + 1;
  }
  if (printer.fromPage() > 0) pages.first = std::max(pages.first, printer.fromPage());
  if (printer.toPage() > 0) pages.last = std::min(pages.last, printer.toPage());
  // A printer range of 7 to 9 on a pane of 5 pages gives first 7 and last 5, which PrintPane takes
  // as nothing to print.
  pages.last = std::min(pages.last, pages.count);
  return pages;
}

int PrintPane(PaneModel& pane, QPrinter& printer, const PanePrintJob& job) {
  const PageGeometry g = Geometry(printer, job);
  if (g.linesPerPage <= 0) return 0;
  const PrintPages range = PanePrintPages(pane, printer, job);
  if (range.first > range.last) return 0;
  // A printer that makes the copies itself gets each page once.
  const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
  const bool collate = printer.collateCopies();
  // Pages 1 and 2 in two copies: 1, 2, 1, 2 collated, else 1, 1, 2, 2.
  std::vector<int> order;
  for (int pass = 0; pass < (collate ? copies : 1); ++pass)
    for (int page = range.first; page <= range.last; ++page)
      for (int copy = 0; copy < (collate ? 1 : copies); ++copy) order.push_back(page);

  QPainter painter;
  if (!painter.begin(&printer)) return kPrintFailed;
  QRect device = printer.pageLayout().paintRectPixels(printer.resolution());
  // Window and viewport scale screen units to device pixels, so the positions below stay in screen
  // units.
  painter.setWindow(0, 0, g.width, g.height);
  painter.setViewport(0, 0, device.width(), device.height());
  painter.setFont(job.font);
  painter.setPen(Qt::black);
  QFontMetrics metrics(job.font);
  const int left = job.margins.left * job.screenDpi / 1000;
  const int top = job.margins.top * job.screenDpi / 1000;
  const int rightEdge = g.width - job.margins.right * job.screenDpi / 1000;
  int printed = 0;
  for (int page : order) {
    // begin() has already started the first page, so newPage() comes before the later ones.
    if (printed > 0 && !printer.newPage()) break;
    int k = 0;
    for (int line :
         PrintPageLines(page, g.linesPerPage, job.selectionOnly, pane.saved_sel_anchor, pane.saved_sel_end)) {
      LineLease lease(pane, line);
      // A line without text ends this page's lines; the page still counts as printed.
      if (lease.text() == nullptr) break;
      std::string text = ExpandTabsForPrint(lease.text(), pane.tab_size());
      painter.drawText(QPoint(left, top + k * g.lineHeight + metrics.ascent()),
                       QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
      ++k;
    }
    // Text running into the right margin is cut off there.
    painter.fillRect(QRect(rightEdge, 0, g.width - rightEdge, g.height), Qt::white);
    ++printed;
  }
  painter.end();
  return printed;
}

QPrinter& AppPrinter() {
  // The printer is not deleted, so no QPrinter destructor runs at exit, when the Qt application
  // may already be gone.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    return p;
  }();
  return *printer;
}

int PrintPaneWindow(TextPaneWidget& window, QPrinter& printer, bool selectionOnly,
                    const std::function<bool(QPrinter&)>& ask) {
  PaneModel& pane = window.model();
  pane.SaveSelectionForPrint();
  int pages = 0;
  if (!ask || ask(printer)) {
    PanePrintJob job;
    job.font = window.displayOptions().font;
    job.selectionOnly = selectionOnly;
    pages = PrintPane(pane, printer, job);
  }
  // Runs after a cancelled dialog too, which returns 0 pages.
  pane.RestoreSavedSelection();
  return pages;
}

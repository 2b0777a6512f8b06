#include "gui/widgets/pane_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "gui/widgets/text_pane_widget.h"

int PrintPane(PaneModel& pane, QPrinter& printer, const PanePrintJob& job) {
  QRect device = printer.pageLayout().paintRectPixels(printer.resolution());
  if (device.isEmpty()) return 0;
  int resolution = printer.resolution();
  int width = device.width() * job.screenDpi / resolution;
  int height = device.height() * job.screenDpi / resolution;
  QFontMetrics metrics(job.font);
  int lineHeight = metrics.height() + metrics.leading();
  if (lineHeight <= 0) lineHeight = 10;
  int linesPerPage = PrintLinesPerPage(height, lineHeight, job.screenDpi, job.margins);
  if (linesPerPage <= 0) return 0;
  int pages = PrintPageCount(pane.GetLineCount(), linesPerPage);
  int first = 1;
  int last = pages;
  if (job.selectionOnly) {
    // Only the pages that hold lines of the selection: no blank pages.
    first = std::min(PositionLine(pane.saved_sel_anchor), PositionLine(pane.saved_sel_end)) / linesPerPage + 1;
    last = std::max(PositionLine(pane.saved_sel_anchor), PositionLine(pane.saved_sel_end)) / linesPerPage + 1;
  }
  if (printer.fromPage() > 0) first = std::max(first, printer.fromPage());
  if (printer.toPage() > 0) last = std::min(last, printer.toPage());
  last = std::min(last, pages);

  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  painter.setWindow(0, 0, width, height);
  painter.setViewport(0, 0, device.width(), device.height());
  painter.setFont(job.font);
  painter.setPen(Qt::black);
  int left = job.margins.left * job.screenDpi / 1000;
  int top = job.margins.top * job.screenDpi / 1000;
  int rightEdge = width - job.margins.right * job.screenDpi / 1000;
  int printed = 0;
  for (int page = first; page <= last; ++page) {
    if (printed > 0) printer.newPage();
    int k = 0;
    for (int line : PrintPageLines(page, linesPerPage, job.selectionOnly, pane.saved_sel_anchor, pane.saved_sel_end)) {
      LineLease lease(pane, line);
      if (lease.text() == nullptr) break;
      std::string text = ExpandTabsForPrint(lease.text(), pane.tab_size());
      painter.drawText(QPoint(left, top + k * lineHeight + metrics.ascent()),
                       QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
      ++k;
    }
    // Text running into the right margin is cut off there.
    painter.fillRect(QRect(rightEdge, 0, width - rightEdge, height), Qt::white);
    ++printed;
  }
  painter.end();
  return printed;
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
  pane.RestoreSavedSelection();
  return pages;
}

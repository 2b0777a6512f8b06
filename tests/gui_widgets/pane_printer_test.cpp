#include "gui/widgets/pane_printer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "gui/widgets/text_pane_widget.h"
#include "tests/gui_panes/test_panes.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

int PdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  QByteArray bytes = file.readAll();
  static const QRegularExpression kPage(QStringLiteral("/Type\\s*/Page[^s]"));
  return static_cast<int>(QString::fromLatin1(bytes).count(kPage));
}

TEST(PanePrinter, PrintsWholePagesToAPdfFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  PanePrintJob job;
  job.font = TestPaneFont();
  QPrinter probe(QPrinter::HighResolution);
  probe.setOutputFormat(QPrinter::PdfFormat);
  QRect device = probe.pageLayout().paintRectPixels(probe.resolution());
  int height = device.height() * job.screenDpi / probe.resolution();
  QFontMetrics metrics(job.font);
  int perPage = PrintLinesPerPage(height, metrics.height() + metrics.leading(), job.screenDpi, job.margins);
  ASSERT_GT(perPage, 10);

  struct Case {
    int lines;
    int pages;
  };
  // Exactly two pages of lines print on two pages, not three.
  for (Case c : {Case{2 * perPage, 2}, Case{2 * perPage + 1, 3}, Case{5, 1}}) {
    std::vector<std::string> lines;
    for (int i = 0; i < c.lines; ++i) lines.push_back("line\t" + std::to_string(i));
    VectorPane pane(lines);
    QString path = dir.filePath(QStringLiteral("pane%1.pdf").arg(c.lines));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    EXPECT_EQ(PrintPane(pane, printer, job), c.pages) << c.lines;
    EXPECT_EQ(PdfPages(path), c.pages) << c.lines;
  }

  // Only the selection's lines: one page.
  std::vector<std::string> many(3 * perPage, "text");
  VectorPane pane(many);
  pane.saved_sel_anchor = PackPosition(2 * perPage + 3, 1);
  pane.saved_sel_end = PackPosition(perPage - 2, 0);
  job.selectionOnly = true;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("selection.pdf")));
  printer.setFromTo(1, 1);
  EXPECT_EQ(PrintPane(pane, printer, job), 1);
}

// The selection is the same after the print; a print of the selection prints
// its lines even when the focus went away meanwhile.
TEST(PanePrinter, PrintCommandKeepsTheSelection) {
  QTemporaryDir dir;
  std::vector<std::string> lines(300, "text");
  VectorPane pane(lines);
  TextPaneWidget window(pane);
  pane.SetSelection(PackPosition(120, 2), PackPosition(5, 1));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath(QStringLiteral("whole.pdf")));
  // The dialog takes the focus, which clears the pane's selection.
  auto dialog = [&](QPrinter&) {
    pane.FocusOut();
    return !pane.HasSelection();
  };
  int perPage = PrintLinesPerPage(
      printer.pageLayout().paintRectPixels(printer.resolution()).height() * 96 / printer.resolution(),
      QFontMetrics(window.displayOptions().font).height() + QFontMetrics(window.displayOptions().font).leading(), 96,
      kDefaultPrintMargins);
  ASSERT_GT(perPage, 0);
  EXPECT_EQ(PrintPaneWindow(window, printer, true, dialog), 120 / perPage + 1);
  EXPECT_EQ(pane.selection_anchor(), PackPosition(120, 2));
  EXPECT_EQ(pane.selection_end(), PackPosition(5, 1));
  // A cancelled dialog prints nothing and keeps the selection too.
  EXPECT_EQ(PrintPaneWindow(window, printer, false, [](QPrinter&) { return false; }), 0);
  EXPECT_EQ(pane.selection_anchor(), PackPosition(120, 2));
}

}  // namespace

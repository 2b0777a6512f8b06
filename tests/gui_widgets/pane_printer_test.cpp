/*
 * Prints panes to PDF files and compares the page count that the print returns with the count
 * found in the file. The expected numbers are derived from the lines that fit on a page, worked
 * out with PrintLinesPerPage from the same font, margins and paper as the job, so they hold for
 * whatever font metrics the machine has. Further tests check that printing through a window keeps
 * its selection, and that the preview shows as many pages as the print makes.
 */
#include "gui/widgets/pane_printer.h"
#include "gui/widgets/pane_preview.h"

#include <QAction>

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

// Counts the page objects in the raw file. The [^s] keeps the /Pages tree node out of the count,
// and Latin-1 turns each byte into one character, so binary data cannot upset the conversion. A
// file that cannot be opened gives -1, which matches no expected count.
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
  // Converts the printable height from printer dots to screen pixels, the unit of the font
  // metrics: 12000 dots at 1200 dpi are 960 pixels at 96 dpi. Multiplying first keeps the integer
  // division from losing the fraction early.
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
  // The anchor lies after the end, as in a selection made backwards. Its lines run from the first
  // page to the third, so it is the page range 1 to 1 set below that brings the result down to one
  // page.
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

namespace {

// A pane of numbered lines printed to a PDF file, with the lines a page holds.
struct PrintedPane {
  // Only the measuring uses the probe printer; no file is written here. The caller prints with a
  // printer of its own, which must keep the same paper and orientation for perPage to hold.
  explicit PrintedPane(int lines) {
    for (int i = 0; i < lines; ++i) text.push_back("line " + std::to_string(i));
    job.font = TestPaneFont();
    QPrinter probe(QPrinter::HighResolution);
    probe.setOutputFormat(QPrinter::PdfFormat);
    perPage = PrintLinesPerPage(
        probe.pageLayout().paintRectPixels(probe.resolution()).height() * job.screenDpi / probe.resolution(),
        QFontMetrics(job.font).height() + QFontMetrics(job.font).leading(), job.screenDpi, job.margins);
  }
  std::vector<std::string> text;
  PanePrintJob job;
  int perPage = 0;
};

TEST(PanePrinter, RangesSelectionsAndCopies) {
  QTemporaryDir dir;
  PrintedPane shape(10);
  const int n = shape.perPage;
  ASSERT_GT(n, 10);
  struct Case {
    const char* what;
    int from, to;        // printer page range (0: none)
    int copies;
    bool collate;
    i32 anchor, end;     // selection (kNoPosition: whole text)
    int pages;           // pages printed
  };
  const Case cases[] = {
      {"whole text", 0, 0, 1, true, kNoPosition, kNoPosition, 4},
      {"a page range", 2, 3, 1, true, kNoPosition, kNoPosition, 2},
      {"a range past the end", 3, 9, 1, true, kNoPosition, kNoPosition, 2},
      {"three copies, collated", 2, 3, 3, true, kNoPosition, kNoPosition, 6},
      {"three copies, not collated", 1, 1, 3, false, kNoPosition, kNoPosition, 3},
      {"a selection made forwards", 0, 0, 1, true, PackPosition(n - 1, 3), PackPosition(2 * n + 1, 2), 3},
      {"the same made backwards", 0, 0, 1, true, PackPosition(2 * n + 1, 2), PackPosition(n - 1, 3), 3},
      // An end at column 0 does not bring its line's page in on its own.
      {"ending at column 0", 0, 0, 1, true, PackPosition(1, 0), PackPosition(n, 0), 1},
      {"a selection within a range", 2, 2, 1, true, PackPosition(1, 0), PackPosition(2 * n + 1, 2), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintedPane printed(4 * n - 3);
    VectorPane pane(printed.text);
    PanePrintJob job = printed.job;
    job.selectionOnly = c.anchor != kNoPosition;
    // The print reads the saved selection, not the live one, so it is set here directly. Without a
    // selection both ends are kNoPosition and selectionOnly is off.
    pane.saved_sel_anchor = c.anchor;
    pane.saved_sel_end = c.end;
    QString path = dir.filePath(QStringLiteral("case.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setFromTo(c.from, c.to);
    printer.setCopyCount(c.copies);
    printer.setCollateCopies(c.collate);
    // The printer does not repeat pages by itself, so the copies have to be written out as pages
    // of their own. That is why the count in the file must include them.
    ASSERT_FALSE(printer.supportsMultipleCopies());
    EXPECT_EQ(PrintPane(pane, printer, job), c.pages);
    EXPECT_EQ(PdfPages(path), c.pages);
  }
}

// The preview shows the pages a print makes, and pages through them.
TEST(PanePreview, PagesMatchThePrint) {
  QTemporaryDir dir;
  // One line gives a single page, where paging and the two-page view have nothing more to show.
  for (int lines : {1, 130, 200}) {
    SCOPED_TRACE(lines);
    PrintedPane printed(lines);
    VectorPane pane(printed.text);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("preview.pdf")));
    int prints = 0;
    // The callback only counts, so triggering 24337 below shows that the preview hands the print
    // back to its caller exactly once.
    PanePreviewDialog preview(pane, printer, printed.job, [&] { ++prints; });
    const int pages = PrintPane(pane, printer, printed.job);
    EXPECT_EQ(preview.pageCount(), pages);
    EXPECT_EQ(PdfPages(dir.filePath(QStringLiteral("preview.pdf"))), pages);
    EXPECT_EQ(preview.pageText(), QStringLiteral("Page 1"));
    EXPECT_FALSE(preview.action(24500)->isEnabled());
    EXPECT_EQ(preview.action(24501)->isEnabled(), pages > 1);
    preview.action(24503)->trigger();  // two pages
    EXPECT_EQ(preview.pageText(), pages > 1 ? QStringLiteral("Page 1 - 2") : QStringLiteral("Page 1"));
    preview.action(24502)->trigger();  // one page
    preview.action(24501)->trigger();  // next
    // With a single page the action is disabled and triggering it does nothing, so the preview
    // stays on page 1; otherwise it moves to page 2.
    EXPECT_EQ(preview.fromPage(), std::min(2, pages));
    preview.action(24337)->trigger();
    EXPECT_EQ(prints, 1);
  }
}

TEST(PanePreview, LandscapeHasNoTwoPageView) {
  PrintedPane printed(10);
  VectorPane pane(printed.text);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // The orientation must be set before the preview is built from this printer.
  printer.setPageOrientation(QPageLayout::Landscape);
  PanePreviewDialog preview(pane, printer, printed.job, {});
  EXPECT_FALSE(preview.action(24503)->isEnabled());
}

}  // namespace

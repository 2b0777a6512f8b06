/*
 * Shows a pane's printed pages in a Qt preview and steps through them. from_ and to_ hold the
 * pages shown: equal in single-page mode, and to_ one higher in two-page mode unless the document
 * has a single page. A button runs its step first and then Show, which copies this state to the
 * view, the label and the buttons. The pages themselves are drawn through Paint when the view asks
 * for them.
 */
#include "gui/widgets/pane_preview.h"

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

PanePreviewDialog::PanePreviewDialog(PaneModel& pane, QPrinter& printer, const PanePrintJob& job,
                                     std::function<void()> print, QWidget* parent)
    : QDialog(parent), pane_(pane), printer_(printer), job_(job) {
  setWindowTitle(QStringLiteral("Print Preview"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  auto add = [&](int id, const char* text, std::function<void()> step) {
    QAction* a = bar->addAction(QString::fromLatin1(text));
    a->setObjectName(QStringLiteral("id%1").arg(id));
    a->setData(id);
    // The display is refreshed from here: Next() and its siblings, called directly, change the
    // page numbers but not what is shown.
    connect(a, &QAction::triggered, this, [this, step] {
      step();
      Show();
    });
    actions_.push_back(a);
  };
  add(24500, "Previous", [this] { Previous(); });
  add(24501, "Next", [this] { Next(); });
  bar->addSeparator();
  add(24502, "One page", [this] { OnePage(); });
  add(24503, "Two pages", [this] { TwoPages(); });
  bar->addSeparator();
  page_ = new QLabel(QStringLiteral("Page 1"), bar);
  page_->setObjectName(QStringLiteral("id24504"));
  page_->setMinimumWidth(page_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
  bar->addWidget(page_);
  bar->addSeparator();
  add(24337, "Print", [print] {
    if (print) print();
  });
  bar->addSeparator();
  add(24505, "Done", [this] { accept(); });
  layout->addWidget(bar);
  view_ = new QPrintPreviewWidget(&printer, this);
  // Page 1 first; the pages come from the pane's whole text.
  printer.setFromTo(0, 0);
  // Must be connected before updatePreview(), which raises this signal; the page count that Show()
  // needs comes from that drawing.
  connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { Paint(p); });
  view_->setViewMode(QPrintPreviewWidget::SinglePageView);
  view_->fitInView();
  layout->addWidget(view_, 1);
  resize(640, 760);
  view_->updatePreview();
  Show();
}

void PanePreviewDialog::Paint(QPrinter* printer) {
  PanePrintJob job = job_;
  const int copies = printer->copyCount();
  // With a count of 3 on a printer that cannot make copies itself, PrintPane would draw each page
  // three times into the preview.
  printer->setCopyCount(1);
  PrintPane(pane_, *printer, job);
  printer->setCopyCount(copies);
}

int PanePreviewDialog::pageCount() const { return std::max(view_->pageCount(), 1); }

QString PanePreviewDialog::pageText() const {
  if (two_ && from_ != to_) return QStringLiteral("Page %1 - %2").arg(from_).arg(to_);
  return QStringLiteral("Page %1").arg(from_);
}

QAction* PanePreviewDialog::action(int id) const {
  for (QAction* a : actions_)
    if (a->data().toInt() == id) return a;
  return nullptr;
}

void PanePreviewDialog::Previous() {
  if (from_ <= 1) return;
  --from_;
  to_ = two_ ? std::min(from_ + 1, pageCount()) : from_;
}

void PanePreviewDialog::Next() {
  if (to_ >= pageCount()) return;
  // Two pages also advance by one: of 5 pages, 1 - 2 becomes 2 - 3, and 4 - 5 is the last pair.
  ++from_;
  to_ = two_ ? std::min(from_ + 1, pageCount()) : from_;
}

void PanePreviewDialog::OnePage() {
  two_ = false;
  to_ = from_;
}

void PanePreviewDialog::TwoPages() {
  if (two_) return;
  two_ = true;
  // On the last page the pair is formed backwards: page 5 of 5 becomes 4 - 5. A document of one
  // page keeps 1 and 1, which pageText() shows as "Page 1".
  if (from_ != pageCount()) {
    to_ = from_ + 1;
  } else if (from_ >= 2) {
    to_ = from_;
    --from_;
  }
}

void PanePreviewDialog::Show() {
  view_->setViewMode(two_ ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
  view_->setCurrentPage(from_);
  page_->setText(pageText());
  const QRectF paper = printer_.pageLayout().fullRect();
  const bool landscape = paper.width() > paper.height();
  // action() cannot return null here, as the constructor adds these ids before its first Show().
  action(24500)->setEnabled(from_ != 1);
  action(24501)->setEnabled(to_ != pageCount());
  action(24503)->setEnabled(!landscape);
}

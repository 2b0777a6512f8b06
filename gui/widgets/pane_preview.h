// The print preview of a text pane: one or two pages at a time drawn by the
// pane's own page printing, with previous and next, one and two pages, the
// page number ("Page 2", "Page 2 - 3"), print and done. Modal; the pane's
// selection is kept while it is open.
#pragma once

#include <QDialog>
#include <functional>

#include "gui/widgets/pane_printer.h"

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

class PanePreviewDialog : public QDialog {
 public:
  // print: what the print button does (the pane's print command).
  PanePreviewDialog(PaneModel& pane, QPrinter& printer, const PanePrintJob& job, std::function<void()> print,
                    QWidget* parent = nullptr);

  int pageCount() const;
  int fromPage() const { return from_; }
  int toPage() const { return to_; }
  bool twoPages() const { return two_; }
  QString pageText() const;
  // The tool bar's commands.
  void Previous();
  void Next();
  void OnePage();
  void TwoPages();
  QAction* action(int id) const;
  QPrintPreviewWidget* view() const { return view_; }

 private:
  void Paint(QPrinter* printer);
  void Show();

  PaneModel& pane_;
  QPrinter& printer_;
  PanePrintJob job_;
  QPrintPreviewWidget* view_;
  QLabel* page_;
  QList<QAction*> actions_;
  int from_ = 1;
  int to_ = 1;
  bool two_ = false;
};

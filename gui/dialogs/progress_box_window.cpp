/*
 * Puts a running operation's progress box on the screen and carries cancels back. The constructor
 * makes this window the model's view and the destructor ends that; in between the model opens the
 * box, changes its text and pumps events through it. User input travels the other way as calls to
 * the model's Cancel, which leave the box standing until Close or another Open removes it.
 */
#include "gui/dialogs/progress_box_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/dialogs/latin1_text.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"

namespace {

// The most one pump may take in milliseconds, so a steady stream of events cannot keep the
// operation from getting on.
constexpr int kPumpSliceMs = 5;

// Escape (reject) and closing the box are cancels; the box goes away only
// when the operation closes it.
class ProgressDialog : public QDialog {
 public:
  ProgressDialog(ProgressBox& model, QWidget* parent) : QDialog(parent), model_(model) {}
  void reject() override { model_.Cancel(); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    model_.Cancel();
    // An accepted close event would hide the box while the operation still runs.
    event->ignore();
  }

 private:
  ProgressBox& model_;
};

}  // namespace

ProgressBoxWindow::ProgressBoxWindow(ProgressBox& model, QWidget* parent) : model_(model), parent_(parent) {
  model_.SetView(this);
}

ProgressBoxWindow::~ProgressBoxWindow() {
  // The model drops its view first, so it has no pointer to a window that is going away.
  model_.SetView(nullptr);
  delete box_.data();
}

void ProgressBoxWindow::Open(const std::string& caption, bool withCancel) {
  // A second Open replaces a box that is still up; with none, this deletes a null pointer, which
  // does nothing.
  delete box_.data();
  auto* box = new ProgressDialog(model_, parent_);
  box_ = box;
  box->setObjectName(QStringLiteral("progressBox"));
  box->setWindowTitle(FromBytes(caption));
  box->setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(box);
  text_ = new QLabel(box);
  text_->setObjectName(QStringLiteral("id101"));
  const QFontMetrics metrics(box->font());
  const int width = metrics.averageCharWidth() * 70;
  // With an average character of 7 pixels the width is 490, and for a wide box 490 * 600 / 480 =
  // 612.
  text_->setMinimumSize(model_.wide() ? width * 600 / 480 : width, metrics.height() * 3);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(text_);
  if (withCancel) {
    auto* cancel = new QPushButton(FromBytes(LoadResString(kMsgProgressCancel)), box);
    cancel->setObjectName(QStringLiteral("id2"));
    cancel->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, box, [this] { model_.Cancel(); });
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
  }
  box->show();
}

void ProgressBoxWindow::ShowText(const std::string& text) {
  // box_ turns null by itself when Qt deletes the box along with its parent, but text_ is a plain
  // pointer and would dangle, so both are tested.
  if (text_ != nullptr && box_ != nullptr) text_->setText(FromBytes(text));
}

void ProgressBoxWindow::SetCaption(const std::string& caption) {
  if (box_ != nullptr) box_->setWindowTitle(FromBytes(caption));
}

void ProgressBoxWindow::Close() {
  if (box_ == nullptr) return;
  QDialog* box = box_;
  // The members are cleared before the box goes, and deleteLater lets a handler of the box that is
  // still running finish first.
  box_ = nullptr;
  text_ = nullptr;
  box->hide();
  box->deleteLater();
}

void ProgressBoxWindow::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpSliceMs); }

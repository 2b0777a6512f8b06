// Steps a test takes in modal windows as a person would: each runs when a
// new modal window (a dialog, a box) is the one on top.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Steps run one by one, each when a new modal window (a dialog, a box) is
// the one on top: what a person does in it. The progress box of a running
// operation is waited out, as a person does. Its being the active window is
// not awaited (the offscreen platform may never make it so): input goes to
// the window itself. A step runs from the event loop, not from the poll, so
// a window it opens is polled in its own loop. The message boxes met are
// kept ("caption: text"). A window left open with no step for it longer
// than the patience fails the test and is closed as by Cancel, so that a
// window that never went, or one that never came, fails instead of hanging.
class ModalSteps {
 public:
  using Step = std::function<void(QWidget&)>;
  explicit ModalSteps(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    waiting_.start();
    timer_.start(10);
  }
  // Every step has run.
  bool done() const { return steps_.empty() && running_ == 0; }
  std::vector<std::string> boxes;

 private:
  static constexpr int kPatienceMs = 20000;

  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal->objectName() == QLatin1String("progressBox")) {
      waiting_.restart();
      return;
    }
    // A window gone leaves a null pointer: a new one at its address is new.
    if (modal == last_.data() || steps_.empty()) {
      if (waiting_.elapsed() < kPatienceMs) return;
      ADD_FAILURE() << "a modal window waited with no step for it: " << modal->windowTitle().toStdString();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      waiting_.restart();
      return;
    }
    last_ = modal;
    waiting_.restart();
    if (auto* box = qobject_cast<QMessageBox*>(modal))
      boxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
    ++running_;
    QTimer::singleShot(0, &timer_, [this, step = std::move(steps_.front()), window = QPointer<QWidget>(modal)] {
      if (window != nullptr) step(*window);
      --running_;
    });
    steps_.pop_front();
  }

  std::deque<Step> steps_;
  QPointer<QWidget> last_;
  int running_ = 0;
  QElapsedTimer waiting_;
  QTimer timer_;
};

// Clicks the named control of the window.
inline void Click(QWidget& window, const char* name) {
  auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
  if (w == nullptr) {
    ADD_FAILURE() << "no " << name;
    return;
  }
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, w->height() / 2));
}

// Clicks into the named field (an edit, or an editable combo box) and types
// its new text over the old.
inline void Retype(QWidget& window, const char* name, const std::string& text) {
  QWidget* field = window.findChild<QWidget*>(QString::fromLatin1(name));
  if (auto* combo = qobject_cast<QComboBox*>(field); combo != nullptr && combo->lineEdit() != nullptr)
    field = combo->lineEdit();
  if (field == nullptr) {
    ADD_FAILURE() << "no " << name;
    return;
  }
  QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, QPoint(5, field->height() / 2));
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  if (text.empty()) QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, QString::fromStdString(text));
}

// A key in the window's focused control (else the window itself).
inline void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = window.focusWidget();
  QTest::keyClick(focus != nullptr ? focus : &window, key, modifiers);
}

// Steps a test takes in modal windows as a person would: each runs when a
// new modal window (a dialog, a box) is the active one.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

// Steps run one by one, each when a new modal window (a dialog, a box) is
// the active one: what a person does in it.
class ModalSteps {
 public:
  using Step = std::function<void(QWidget&)>;
  explicit ModalSteps(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      // A window gone leaves a null pointer: a new one at its address is new.
      if (modal == nullptr || modal == last_.data() || steps_.empty()) return;
      last_ = modal;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step(*modal);
    });
    timer_.start(10);
  }
  bool done() const { return steps_.empty(); }

 private:
  std::deque<Step> steps_;
  QPointer<QWidget> last_;
  QTimer timer_;
};

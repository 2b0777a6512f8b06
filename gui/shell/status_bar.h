// The main frame's status bar: a sunken label for each field of the status
// model, fields one to seven as wide as their widest sample text, the message
// field taking the rest (a text too long for it is cut, the window keeps its
// width). A text set in the model shows at once.
#pragma once

#include <QStatusBar>
#include <array>

#include "gui/app/status_fields.h"

class QLabel;

class StatusBarWidget : public QStatusBar {
 public:
  // The model is not owned and must outlive the bar.
  explicit StatusBarWidget(StatusBarModel& model, QWidget* parent = nullptr);
  ~StatusBarWidget() override;

  QLabel* field(StatusField field) const { return labels_[static_cast<std::size_t>(field)]; }

 private:
  StatusBarModel& model_;
  std::array<QLabel*, kStatusFieldCount> labels_{};
};

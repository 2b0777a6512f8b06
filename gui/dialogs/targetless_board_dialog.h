// The targetless board selection dialog over its model: the known boards in
// a drop-down list (field `board`, the model's choice preselected); OK,
// enabled while a board is chosen, keeps the choice in the model.
#pragma once

class QWidget;
class TargetlessBoardModel;

class TargetlessBoardDialog {
 public:
  // True when OK chose a board (the model holds it).
  static bool Run(QWidget* parent, TargetlessBoardModel& model);
};

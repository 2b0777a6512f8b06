#include "gui/shell/status_bar.h"

#include <QFontMetrics>
#include <QLabel>

StatusBarWidget::StatusBarWidget(StatusBarModel& model, QWidget* parent) : QStatusBar(parent), model_(model) {
  setSizeGripEnabled(false);
  for (int i = 0; i < kStatusFieldCount; ++i) {
    auto field = static_cast<StatusField>(i);
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("status_") + QString::fromLatin1(StatusFieldName(field)));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setText(QString::fromLatin1(model.Text(field).c_str()));
    if (field == StatusField::kMessage) {
      // A long text is cut at the field's end: it never widens the window.
      label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
      label->setMinimumWidth(0);
      addWidget(label, 1);
    } else {
      int width = 0;
      for (const std::string& sample : StatusFieldSamples(field))
        width = std::max(width, label->fontMetrics().horizontalAdvance(QString::fromLatin1(sample.c_str())));
      label->setFixedWidth(width + 16);
      addWidget(label, 0);
    }
    labels_[static_cast<std::size_t>(i)] = label;
  }
  model_.onChanged = [this](StatusField field, const std::string& text) {
    QLabel* label = labels_[static_cast<std::size_t>(field)];
    label->setText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    // What a long command reports shows at once, while the command keeps the
    // event loop waiting; the caret's fields follow with the next paint, as
    // the text they describe does (a repaint here would paint the editor's
    // changed line at every key).
    const bool reportsWork = field == StatusField::kMessage || field == StatusField::kActivity;
    if (reportsWork) {
      label->repaint();
    } else {
      label->update();
    }
  };
}

StatusBarWidget::~StatusBarWidget() { model_.onChanged = nullptr; }

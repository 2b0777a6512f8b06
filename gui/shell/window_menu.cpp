/*
 * Rebuilds the window entries just before the menu shows, so they follow openings, closings and
 * caption changes without listening for them.
 */
#include "gui/shell/window_menu.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

WindowListMenu::WindowListMenu(QMenu* menu, QMdiArea* area) : QObject(menu), menu_(menu), area_(area) {
  connect(menu_, &QMenu::aboutToShow, this, [this] { rebuild(); });
}

void WindowListMenu::rebuild() {
  for (QAction* entry : entries_) {
    menu_->removeAction(entry);
    // Deleted later, from the event loop, so an action still in use by its menu or signal is not
    // destroyed under it.
    entry->deleteLater();
  }
  entries_.clear();
  QMdiSubWindow* active = area_->activeSubWindow();
  int number = 0;
  for (QMdiSubWindow* window : area_->subWindowList(QMdiArea::CreationOrder)) {
    // A window that is closing is hidden already.
    if (window->isHidden()) continue;
    ++number;
    QString caption = window->windowTitle();
    // A single & would mark a shortcut letter. A third window titled "R&D" becomes "&3 R&&D" and
    // shows as "3 R&D".
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QString text = number <= 9 ? QStringLiteral("&%1 %2").arg(number).arg(caption) : caption;
    auto* entry = new QAction(text, menu_);
    entry->setCheckable(true);
    entry->setChecked(window == active);
    // The window may be destroyed while its entry still exists; the guarded pointer is then null.
    connect(entry, &QAction::triggered, area_, [area = area_, target = QPointer<QMdiSubWindow>(window)] {
      if (target == nullptr) return;
      if (target->isMinimized()) target->showNormal();
      area->setActiveSubWindow(target);
      if (QWidget* pane = target->widget()) pane->setFocus();
    });
    entries_.push_back(entry);
  }
  // Made once and kept, so the entries, appended at the menu's end, follow it on each rebuild.
  if (separator_ == nullptr) separator_ = menu_->addSeparator();
  separator_->setVisible(!entries_.isEmpty());
  menu_->addActions(entries_);
}

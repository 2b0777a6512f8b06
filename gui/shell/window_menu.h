// The Window menu's list of the open child windows: after the window
// commands and a separator, one entry a window in the order they were opened,
// its caption after "&1" to "&9" for the first nine, the active one checked.
// Choosing an entry makes that window the active one (restored when it is an
// icon) and gives it the focus. The list is made anew each time the menu
// opens.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMdiArea;
class QMenu;

class WindowListMenu : public QObject {
 public:
  // Lives as long as the menu.
  WindowListMenu(QMenu* menu, QMdiArea* area);

  // The entries of the windows as the menu shows them now.
  const QList<QAction*>& entries() const { return entries_; }

 private:
  void rebuild();

  QMenu* menu_;
  QMdiArea* area_;
  QAction* separator_ = nullptr;
  QList<QAction*> entries_;
};

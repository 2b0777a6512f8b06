#include "gui/shell/main_window.h"

#include <QAction>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <array>

MainWindow::MainWindow(Application& app, QWidget* parent) : QMainWindow(parent), app_(app), area_(new QMdiArea(this)) {
  setCentralWidget(area_);
  std::array<QMenu*, kMenuCount> menus{};
  for (int i = 0; i < kMenuCount; ++i) {
    menus[static_cast<std::size_t>(i)] = menuBar()->addMenu(QString::fromLatin1(MenuTitle(static_cast<CommandMenu>(i))));
    connect(menus[static_cast<std::size_t>(i)], &QMenu::aboutToShow, this, [this] { updateCommands(); });
  }
  for (const Command& command : Commands()) {
    QMenu* menu = menus[static_cast<std::size_t>(command.menu)];
    QAction* action = menu->addAction(QString::fromLatin1(command.name));
    action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut), QKeySequence::PortableText));
    action->setCheckable(command.checked != nullptr);
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_[id] = action;
  }
  updateCommands();
}

void MainWindow::setCommandBody(int id, std::function<void()> body) { bodies_[id] = std::move(body); }

void MainWindow::updateCommands() {
  for (const Command& command : Commands()) {
    QAction* action = actions_.at(command.id);
    action->setEnabled(IsCommandEnabled(command, app_.state()));
    if (command.checked != nullptr) action->setChecked(IsCommandChecked(command, app_.state()));
  }
}

QAction* MainWindow::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::runCommand(int id) {
  auto body = bodies_.find(id);
  app_.Run(id, [&] {
    updateCommands();
    if (body != bodies_.end() && body->second) body->second();
  });
  updateCommands();
}

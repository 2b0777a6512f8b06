/*
 * Builds one QAction per entry of the command table and shares it between the menus, the tool bar
 * and the keyboard, so that enabling it once is seen in all three. A triggered action goes to
 * runCommand, which refreshes the state, hands the body to Application::Run and then sets the
 * actions again. The refresher, the close query and the bodies are supplied from outside after
 * construction; until then the window works without them. A close that arrives during a command is
 * remembered in closePending_ and taken up again at the end of runCommand.
 */
#include "gui/shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <array>

#include "gui/shell/status_bar.h"
#include "gui/shell/tool_icons.h"
#include "gui/shell/window_menu.h"

namespace {

constexpr std::array<int, 23> kToolBar = {24331, 24332, 24333, 0,  24337, 24340, 0,   31,  32,  33,  0,  40,
                                          41,    42,    0,     30, 1250,  0,     106, 107, 108, 0,   120};

}  // namespace

std::span<const int> ToolBarCommands() { return kToolBar; }

MainWindow::MainWindow(Application& app, QWidget* parent) : QMainWindow(parent), app_(app), area_(new QMdiArea(this)) {
  setCentralWidget(area_);
  std::array<QMenu*, kMenuCount> menus{};
  // Menus are made in the order of the CommandMenu values, so a command's menu value is also its
  // index into the array.
  for (int i = 0; i < kMenuCount; ++i) {
    menus[static_cast<std::size_t>(i)] = menuBar()->addMenu(QString::fromLatin1(MenuTitle(static_cast<CommandMenu>(i))));
    connect(menus[static_cast<std::size_t>(i)], &QMenu::aboutToShow, this, [this] { updateCommands(); });
  }
  for (const Command& command : Commands()) {
    QAction* action = new QAction(QString::fromLatin1(command.name), this);
    action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut), QKeySequence::PortableText));
    if (HasMenuEntry(command)) {
      menus[static_cast<std::size_t>(command.menu)]->addAction(action);
      // The key of a variant without an entry shows beside this one.
      if (command.shortcut[0] == '\0' && MenuEntryShortcut(command)[0] != '\0')
        action->setText(action->text() + QLatin1Char('\t') + QString::fromLatin1(MenuEntryShortcut(command)));
    } else {
      // Only its key reaches it.
      addAction(action);
    }
    action->setCheckable(command.checked != nullptr);
    action->setData(command.id);
    const int id = command.id;
    connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    actions_[id] = action;
  }
  new WindowListMenu(menus[static_cast<std::size_t>(CommandMenu::kWindow)], area_);
  // Comes after the loop above because the tool bar looks up its actions in actions_.
  buildToolBar();
  statusBar_ = new StatusBarWidget(app_.status(), this);
  setStatusBar(statusBar_);
  // The focus decides which pane's commands are enabled.
  focusFollower_ = connect(qApp, &QApplication::focusChanged, this, [this] { scheduleCommandUpdate(); });
  // Installed on the application, the filter sees the events of every object in the program, which
  // is why eventFilter narrows them down before doing any work.
  qApp->installEventFilter(this);
  updateCommands();
}

MainWindow::~MainWindow() {
  // The focus leaves the window's widgets while they go.
  disconnect(focusFollower_);
  qApp->removeEventFilter(this);
}

void MainWindow::buildToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setMovable(false);
  QFont font = toolBar_->font();
  font.setPointSize(10);
  toolBar_->setFont(font);
  toolBar_->setIconSize(QSize(16, 16));
  for (int id : kToolBar) {
    if (id == 0) {
      toolBar_->addSeparator();
      continue;
    }
    // Each nonzero id in kToolBar must be in the command table: at() throws for an id without an
    // action, and the window would not be built.
    QAction* action = actions_.at(id);
    action->setIcon(ToolBarIcon(id));
    action->setToolTip(action->text().remove(QLatin1Char('&')));
    toolBar_->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void MainWindow::setCommandBody(int id, std::function<void()> body) { bodies_[id] = std::move(body); }

// The refresher runs first so that the table's tests read current facts. The constructor made an
// action for each command, which at() relies on.
void MainWindow::updateCommands() {
  if (refresher_) refresher_();
  for (const Command& command : Commands()) {
    QAction* action = actions_.at(command.id);
    action->setEnabled(IsCommandEnabled(command, app_.state()));
    if (command.checked != nullptr) action->setChecked(IsCommandChecked(command, app_.state()));
  }
}

// Several calls before control returns to the event loop, say three focus changes in one handler,
// queue a single update.
void MainWindow::scheduleCommandUpdate() {
  if (updateScheduled_) return;
  updateScheduled_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the update, so a request made while it runs queues a new one instead of
        // being lost.
        updateScheduled_ = false;
        updateCommands();
      },
      Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The override is asked of the focus object first, before the shortcuts
  // are looked up; its parents, asked after it, need no second update.
  if (event->type() == QEvent::ShortcutOverride && watched == QApplication::focusObject()) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // A focused widget in another window, such as a dialog, is passed over. The event itself goes
    // on to the base class in either case.
    if (widget != nullptr && widget->window() == this) updateCommands();
  }
  return QMainWindow::eventFilter(watched, event);
}

// Null for an id that is not in the command table.
QAction* MainWindow::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A command still running (waiting for the link) ends first; the close
  // follows it.
  if (app_.state().commandRunning) {
    closePending_ = true;
    event->ignore();
    return;
  }
  if (!closeQuery_ || closeQuery_()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::runCommand(int id) {
  // The command runs when the state as it is now enables it.
  if (refresher_) refresher_();
  auto body = bodies_.find(id);
  app_.Run(id, [&] {
    // Set again inside Run, before the body, so that the actions show the state the command runs
    // under.
    updateCommands();
    if (body != bodies_.end() && body->second) body->second();
  });
  // Qt flips a checkable action's mark when it is triggered; this puts the mark back to what the
  // state says, even when the body changed nothing.
  updateCommands();
  // If a command is still marked as running here, the close stays pending. The flag is dropped
  // before close(), which passes through closeEvent again, so the close query is still asked and
  // may refuse.
  if (closePending_ && !app_.state().commandRunning) {
    closePending_ = false;
    close();
  }
}

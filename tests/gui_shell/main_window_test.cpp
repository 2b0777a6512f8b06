#include "gui/shell/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace {

// One menu per command menu in order, one action per command with its text,
// shortcut and check mark.
TEST(MainWindow, MenusComeFromTheCommandTable) {
  Application app;
  MainWindow window(app);
  QList<QAction*> menus = window.menuBar()->actions();
  ASSERT_EQ(menus.size(), kMenuCount);
  int actions = 0;
  for (int i = 0; i < kMenuCount; ++i) {
    EXPECT_EQ(menus[i]->text(), QString::fromLatin1(MenuTitle(static_cast<CommandMenu>(i))));
    actions += static_cast<int>(menus[i]->menu()->actions().size());
  }
  int entries = 0;
  for (const Command& c : Commands()) entries += HasMenuEntry(c) ? 1 : 0;
  EXPECT_EQ(actions, entries);
  for (const Command& c : Commands()) {
    QAction* action = window.action(c.id);
    ASSERT_NE(action, nullptr) << c.id;
    // An entry shows the key of the variant it stands for.
    QString text = QString::fromLatin1(c.name);
    if (c.shortcut[0] == '\0' && MenuEntryShortcut(c)[0] != '\0')
      text += QLatin1Char('\t') + QString::fromLatin1(MenuEntryShortcut(c));
    EXPECT_EQ(action->text(), text);
    EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(c.shortcut));
    EXPECT_EQ(action->isCheckable(), c.checked != nullptr);
  }
  EXPECT_EQ(window.action(12345), nullptr);
}

// The actions follow the state when updated; a triggered action runs its
// body with every action disabled, and they come back when it ends.
TEST(MainWindow, ActionsFollowTheStateAndWaitForARunningCommand) {
  Application app;
  MainWindow window(app);
  EXPECT_FALSE(window.action(66)->isEnabled());
  EXPECT_TRUE(window.action(201)->isEnabled());
  EXPECT_TRUE(window.action(124)->isChecked());
  app.state().debug = DebugState::kStopped;
  app.state().toolBarOn = false;
  window.updateCommands();
  EXPECT_TRUE(window.action(66)->isEnabled());
  EXPECT_FALSE(window.action(201)->isEnabled());
  EXPECT_FALSE(window.action(124)->isChecked());

  std::vector<bool> during;
  window.setCommandBody(66, [&] {
    for (const Command& c : Commands()) during.push_back(window.action(c.id)->isEnabled());
  });
  window.action(66)->trigger();
  EXPECT_EQ(during, std::vector<bool>(Commands().size(), false));
  EXPECT_TRUE(window.action(66)->isEnabled());
  window.action(24331)->trigger();  // no body: nothing happens
  EXPECT_TRUE(window.action(24331)->isEnabled());
}

}  // namespace

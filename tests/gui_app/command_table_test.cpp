#include "gui/app/command_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gui/app/application.h"
#include "platform/ui_facade.h"
#include "support/xerr.h"

namespace {

// Every command once, with a name, grouped by menu in menu order, and no
// shortcut given to two commands.
TEST(CommandTable, EveryCommandOnceInItsMenuWithItsOwnShortcut) {
  std::set<int> ids;
  std::set<std::string> shortcuts;
  int menu = 0;
  for (const Command& c : Commands()) {
    EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    EXPECT_NE(std::string(c.name), "") << c.id;
    EXPECT_NE(c.enabled, nullptr) << c.id;
    EXPECT_GE(static_cast<int>(c.menu), menu) << c.id;
    menu = static_cast<int>(c.menu);
    if (c.shortcut[0] != '\0') {
      EXPECT_TRUE(shortcuts.insert(c.shortcut).second) << c.shortcut;
    }
    EXPECT_EQ(FindCommand(c.id), &c);
  }
  EXPECT_EQ(FindCommand(12345), nullptr);
  EXPECT_EQ(menu, kMenuCount - 1);
  EXPECT_STREQ(MenuTitle(CommandMenu::kFile), "&File");
  EXPECT_STREQ(MenuTitle(CommandMenu::kHelp), "&Help");
}

// Run with its check (F5) and the second Reload BIOS have no entry of their
// own: their menu commands' entries stand for them and show their keys.
TEST(CommandTable, KeyVariantsShareTheEntryOfTheirMenuCommand) {
  struct Case {
    int id;
    bool entry;
    std::string key;
  };
  const Case cases[] = {{61, true, "F5"}, {74, false, "F5"}, {55, true, ""}, {70, false, ""}, {1250, true, "F9"}};
  for (const Case& c : cases) {
    const Command* command = FindCommand(c.id);
    ASSERT_NE(command, nullptr) << c.id;
    EXPECT_EQ(HasMenuEntry(*command), c.entry) << c.id;
    EXPECT_EQ(MenuEntryShortcut(*command), c.key) << c.id;
  }
}

AppState InDebugState(DebugState debug) {
  AppState s;
  s.debug = debug;
  s.editorOpen = true;
  return s;
}

// The commands that follow the debug state, enabled in idle, stopped and
// running.
TEST(CommandTable, EnablingByDebugState) {
  struct Case {
    int id;
    bool idle, stopped, running;
  } cases[] = {
      {66, false, true, false},  {65, false, true, false},  {77, false, true, false}, {76, false, true, false},
      {60, false, true, false},  {69, false, true, false},  {62, false, true, false}, {63, false, false, true},
      {71, false, true, true},   {67, false, true, true},   {80, false, true, true},  {104, false, true, true},
      {108, false, true, true},  {201, true, false, false}, {24331, true, true, true}, {1250, true, true, true},
      {103, true, true, true},   {73, true, true, true},
  };
  for (const Case& c : cases) {
    const Command* command = FindCommand(c.id);
    ASSERT_NE(command, nullptr) << c.id;
    EXPECT_EQ(IsCommandEnabled(*command, InDebugState(DebugState::kIdle)), c.idle) << c.id;
    EXPECT_EQ(IsCommandEnabled(*command, InDebugState(DebugState::kStopped)), c.stopped) << c.id;
    EXPECT_EQ(IsCommandEnabled(*command, InDebugState(DebugState::kRunning)), c.running) << c.id;
  }
}

// Rules over the other facts: one case changes one fact from a state where
// the command is enabled.
TEST(CommandTable, EnablingByWindowsLinkAndProject) {
  struct Case {
    int id;
    bool AppState::*fact;
    bool value;
  } cases[] = {
      {1250, &AppState::compileRunning, true}, {1250, &AppState::editorOpen, false},
      {61, &AppState::includeRst28, false},    {55, &AppState::tcpLink, true},
      {56, &AppState::tcpLink, true},          {57, &AppState::boardChosen, false},
      {84, &AppState::linkOpen, false},        {86, &AppState::rebuildPending, true},
      {202, &AppState::projectIsDefault, true}, {204, &AppState::projectIsFactory, true},
      {44, &AppState::messageWindowOpen, false}, {24333, &AppState::editorModified, false},
      {24361, &AppState::childWindowOpen, false}, {24337, &AppState::printerUsable, false},
      {30, &AppState::debugEditorOpen, false}, {42, &AppState::paneFocused, false},
      // Find and Replace are the editors' own: another pane (the stdio
      // window) has neither.
      {40, &AppState::editorFocused, false},   {41, &AppState::editorFocused, false},
  };
  for (const Case& c : cases) {
    AppState s;
    s.editorOpen = s.editorFocused = s.editorModified = s.paneFocused = s.messageWindowOpen = true;
    s.childWindowOpen = s.printerUsable = s.debugEditorOpen = s.linkOpen = s.boardChosen = true;
    s.rebuildPending = false;
    const Command* command = FindCommand(c.id);
    ASSERT_NE(command, nullptr) << c.id;
    EXPECT_TRUE(IsCommandEnabled(*command, s)) << c.id;
    s.*c.fact = c.value;
    EXPECT_FALSE(IsCommandEnabled(*command, s)) << c.id;
  }
  // Disassembling needs no rebuild pending, unless the program was loaded and not started.
  AppState loaded;
  loaded.linkOpen = true;
  loaded.rebuildPending = true;
  loaded.runMode = RunMode::kLoadedNotStarted;
  EXPECT_TRUE(IsCommandEnabled(*FindCommand(84), loaded));
}

// The check marks follow their options; the other commands carry none.
TEST(CommandTable, CheckMarksFollowTheirOptions) {
  struct Case {
    int id;
    bool AppState::*option;
  } cases[] = {{56, &AppState::includeRst28},       {58, &AppState::includeBios},
               {124, &AppState::toolBarOn},         {145, &AppState::show32BitRegs},
               {146, &AppState::verboseDisassembly}, {147, &AppState::assumeQuendleCpu}};
  std::set<int> checkable;
  for (const Case& c : cases) {
    checkable.insert(c.id);
    AppState s;
    s.*c.option = true;
    EXPECT_TRUE(IsCommandChecked(*FindCommand(c.id), s)) << c.id;
    s.*c.option = false;
    EXPECT_FALSE(IsCommandChecked(*FindCommand(c.id), s)) << c.id;
  }
  for (const Command& c : Commands()) EXPECT_EQ(c.checked != nullptr, checkable.count(c.id) == 1) << c.id;
}

// While a command runs, no command is enabled, not even one that always is;
// when it ends (also by an error, which is reported) they come back.
TEST(Application, CommandsAreDisabledWhileOneRuns) {
  RecordingUi ui;
  SetUi(&ui);
  Application app;
  std::vector<bool> seen;
  EXPECT_TRUE(app.Run(24331, [&] {
    for (const Command& c : Commands()) seen.push_back(app.IsEnabled(c.id));
    EXPECT_FALSE(app.Run(24332, [] { ADD_FAILURE() << "ran inside another command"; }));
  }));
  EXPECT_EQ(seen, std::vector<bool>(Commands().size(), false));
  EXPECT_TRUE(app.IsEnabled(24331));

  EXPECT_FALSE(app.Run(66, [] { ADD_FAILURE() << "step ran while idle"; }));
  app.state().debug = DebugState::kStopped;
  bool stepped = false;
  EXPECT_TRUE(app.Run(66, [&] { stepped = true; }));
  EXPECT_TRUE(stepped);

  EXPECT_TRUE(app.Run(73, [] { throw xUserCancel(__FILE__, __LINE__); }));
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_FALSE(app.state().commandRunning);
  EXPECT_TRUE(app.IsChecked(124));
  EXPECT_FALSE(app.IsChecked(24331));
  SetUi(nullptr);
}

}  // namespace

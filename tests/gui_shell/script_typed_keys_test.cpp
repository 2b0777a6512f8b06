// A script's typed text reaches the desktop as a person's keys: a letter typed
// in an open menu that opens a dialog leaves the script going on with the
// dialog open, for the lines after it to answer, as a key line does; a key
// right after a dialog opens reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

#include "tests/gui_shell/restartable_desktop.h"

namespace {

using ScriptTypedKeys = RestartableDesktop;

TEST_F(ScriptTypedKeys, AMenuLetterThatOpensADialogLeavesItToTheNextLines) {
  Open(Write("p.c", "main()\n{\n}\n"));
  struct Case {
    const char* menu;
    const char* letter;
    const char* dialog;
  } cases[] = {
      {"Alt+O", "p", "Display Options"},
      {"Alt+E", "f", "Find"},
      {"Alt+E", "g", "Go to Line"},
  };
  for (const Case& c : cases) {
    // A dialog the script never reached would wait for ever: closed, it fails the case.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&stuck] {
      stuck = true;
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    guard.start(30000);
    const std::string out = RunScript({std::string("key ") + c.menu, std::string("type ") + c.letter, "answer cancel"});
    EXPECT_FALSE(stuck) << c.dialog;
    EXPECT_NE(out.find(std::string("dialog: ") + c.dialog + "\n"), std::string::npos) << out;
  }
}

// A key line right after the command that opens a dialog reaches the
// dialog's focused field, as it does when the dialog had time to settle.
TEST_F(ScriptTypedKeys, AKeyRightAfterADialogOpensReachesItsField) {
  for (const char* command : {"command Options/Memory...", "command Options/Reserve..."}) {
    const std::string untouched = RunScript({command, "answer keep", "answer cancel"});
    const std::string settled = RunScript({command, "wait-idle", "key Up", "answer keep", "answer cancel"});
    const std::string direct = RunScript({command, "key Up", "answer keep", "answer cancel"});
    EXPECT_NE(settled, untouched) << command;
    EXPECT_EQ(direct, settled) << command;
  }
}

}  // namespace

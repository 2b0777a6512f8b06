// What the layers below a command throw never ends the desktop program: a
// file read of the compiler (#ximport), the compiler itself, the link, a save
// and an event whose handler throws each show the
// numbered message of an unforeseen failure, and the program goes on (the
// same command works once the fault is gone).
#include <functional>
#include <ios>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "gui/shell/debug_desktop.h"
#include "gui/shell/guarded_application.h"
#include "gui/shell/qt_ui.h"
#include "support/message_catalogue.h"
#include "support/unforeseen_failure.h"
#include "tests/common/layer_faults.h"
#include "tests/gui_shell/desktop_fixture.h"

namespace {

class CommandBoundaryTest : public DesktopTest {
 protected:
  CommandBoundaryTest() { SetUi(&ui_); }
  ~CommandBoundaryTest() override { SetUi(nullptr); }
  // The start of message 9850's text, as the box shows it.
  static std::string UnforeseenLead() {
    const std::string text = LoadResString(kMsgUnforeseenFailure);
    return text.substr(0, text.find('%'));
  }
  // The key to the current editor, given the focus (shortcuts need it).
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::processEvents();  // the commands enabled as the last one left them
    desktop.currentEditor()->editor().setFocus();
    Key(key, modifiers);
  }
  // Sends the key with the box that follows answered; the box's text, or
  // "no box".
  std::string BoxAfter(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    DialogAnswerer box({}, AnswerButton::kOk);
    Press(key, modifiers);
    return box.answered() ? box.description() : "no box";
  }
  DebugState State() { return app.state().debug; }

 private:
  QtUi ui_;  // boxes as a person sees them
};


TEST_F(CommandBoundaryTest, ASaveThatThrowsIsAMessageAndTheProgramGoesOn) {
  const std::string file = Write("s.c", "int x;\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("int y;");
  {
    ScopedSaveFault fault;
    const std::string box = BoxAfter(Qt::Key_S, Qt::ControlModifier);
    EXPECT_NE(box.find(UnforeseenLead() + "a file could not be read or written"), std::string::npos) << box;
    EXPECT_NE(box.find("the disk went away"), std::string::npos) << box;
  }
  EXPECT_EQ(Read(file), "int x;\n");
  EXPECT_EQ(Status(StatusField::kModified), "Modified");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(file), "int x;\nint y;");
  EXPECT_EQ(Status(StatusField::kModified), "");
}

// Compile to File (Ctrl+F9) whose #ximport read throws, or whose compiler
// throws: the box, and the same compile writes the program once the
// fault is gone.
TEST_F(CommandBoundaryTest, ACompileThatThrowsIsAMessageAndTheProgramGoesOn) {
  Write("blob.bin", "0123456789");
  const std::string imports = Write("imports.c", "#ximport \"" + dir.path() + "/blob.bin\" blob\n"
                                                 "main() { long at; at = blob; }\n");
  const std::string uses = Write("uses.c", "main() { int d; d = isdigit('5'); }\n");
  struct Case {
    const char* layer;
    std::string source;
    std::function<std::shared_ptr<void>()> fault;
    std::string said;
  } cases[] = {
      {"the #ximport read", imports, [] { return std::make_shared<ScopedReadFault>("blob.bin"); },
       "the medium of blob.bin went away"},
      {"the compiler", uses, [] { return std::make_shared<ScopedCompilerFault>([] { return !InWatchCompile(); }); },
       "the code generator lost its operand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    ASSERT_NE(desktop.openEditor(c.source), nullptr);
    {
      const std::shared_ptr<void> fault = c.fault();
      const std::string box = BoxAfter(Qt::Key_F9, Qt::ControlModifier);
      EXPECT_NE(box.find(UnforeseenLead()), std::string::npos) << box;
      EXPECT_NE(box.find(c.said), std::string::npos) << box;
    }
    const std::vector<std::string>& notices = desktop.debug().notices();
    const size_t before = notices.size();
    EXPECT_EQ(BoxAfter(Qt::Key_F9, Qt::ControlModifier), "no box");
    ASSERT_GT(notices.size(), before);
    EXPECT_NE(notices.back().find("The program is written to"), std::string::npos) << notices.back();
  }
}

// While the program is debugged on the simulated board, a step (F8) whose
// request the link fails to send shows the box; the board's state is then
// unknown, so the session ends, and the program is started again and steps.
TEST_F(CommandBoundaryTest, DebuggingGoesOnAfterTheLinkThrows) {
  const std::string file = Write("k.c", "int k;\nmain()\n{\n   k = 1;\n   k = k + 1;\n   k = k * 3;\n}\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  Press(Qt::Key_F9);
  ASSERT_EQ(State(), DebugState::kStopped) << testing::PrintToString(desktop.debug().notices());
  bool thrown = false;
  {
    ScopedLinkFault fault([&thrown] { return !std::exchange(thrown, true); });
    const std::string box = BoxAfter(Qt::Key_F8);
    EXPECT_NE(box.find(UnforeseenLead() + "the line's driver failed"), std::string::npos) << box;
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(State(), DebugState::kIdle);
  Press(Qt::Key_F9);
  ASSERT_EQ(State(), DebugState::kStopped) << testing::PrintToString(desktop.debug().notices());
  Press(Qt::Key_F8);
  ASSERT_TRUE(QTest::qWaitFor([this] { return State() == DebugState::kStopped; }, 10000));
  EXPECT_EQ(desktop.currentEditor()->editor().editor().execution_line(), 4);
}

// An exception that leaves an event's handler outside every command.
TEST_F(CommandBoundaryTest, AnEventThatThrowsIsAMessageAndTheLoopGoesOn) {
  DialogAnswerer box({}, AnswerButton::kOk);
  EXPECT_FALSE(GuardedApplication::Guard([]() -> bool { throw std::logic_error("a handler failed"); }));
  ASSERT_TRUE(box.answered());
  EXPECT_NE(box.description().find(UnforeseenLead() + "a handler failed"), std::string::npos) << box.description();
  EXPECT_TRUE(GuardedApplication::Guard([] { return true; }));
}

}  // namespace

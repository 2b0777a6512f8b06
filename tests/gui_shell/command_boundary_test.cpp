// What the layers below a command throw never ends the desktop program: a
// save whose write throws and an event whose handler throws each show the
// numbered message of an unforeseen failure, and the program goes on (the
// same command works once the fault is gone).
#include <ios>
#include <stdexcept>
#include <string>

#include "gui/shell/guarded_application.h"
#include "gui/shell/qt_ui.h"
#include "platform/safe_file_write.h"
#include "support/message_catalogue.h"
#include "support/unforeseen_failure.h"
#include "tests/gui_shell/desktop_fixture.h"

namespace {

class CommandBoundaryTest : public DesktopTest {
 protected:
  CommandBoundaryTest() { SetUi(&ui_); }
  ~CommandBoundaryTest() override {
    SetFileWriteCall(nullptr);
    SetUi(nullptr);
  }
  // The start of message 9850's text, as the box shows it.
  static std::string UnforeseenLead() {
    const std::string text = LoadResString(kMsgUnforeseenFailure);
    return text.substr(0, text.find('%'));
  }

 private:
  QtUi ui_;  // boxes as a person sees them
};

ssize_t ThrowingWrite(int, const void*, size_t) {
  throw std::ios_base::failure("the disk went away");
}

TEST_F(CommandBoundaryTest, ASaveThatThrowsIsAMessageAndTheProgramGoesOn) {
  const std::string file = Write("s.c", "int x;\n");
  ASSERT_NE(desktop.openEditor(file), nullptr);
  Key(Qt::Key_End, Qt::ControlModifier);
  Type("int y;");
  SetFileWriteCall(&ThrowingWrite);
  {
    DialogAnswerer box({}, AnswerButton::kOk);
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(box.answered());
    EXPECT_NE(box.description().find(UnforeseenLead() + "a file could not be read or written"), std::string::npos)
        << box.description();
    EXPECT_NE(box.description().find("the disk went away"), std::string::npos) << box.description();
  }
  EXPECT_EQ(Read(file), "int x;\n");
  EXPECT_EQ(Status(StatusField::kModified), "Modified");
  SetFileWriteCall(nullptr);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(file), "int x;\nint y;");
  EXPECT_EQ(Status(StatusField::kModified), "");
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

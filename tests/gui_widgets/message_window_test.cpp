/*
 * Checks the path from a click in the message list to the coloured line in an editor. Diagnostics
 * are put in the global compile session, the message window lists them, and a click makes one
 * current and asks the EditorWindows port for the pane of its file. The session is reset at both
 * ends so that no diagnostics pass between tests.
 */
#include "gui/widgets/message_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "compcore/input/compile_job.h"
#include "support/session_reset.h"
#include "tests/gui_panes/test_panes.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

i32 P(int line, int byte) { return PackPosition(line, byte); }

// One editor window on main.c that the message window colours.
class EditorWindows : public MessageWindowPort {
 public:
  // The model refers to the text and the widget to the model, so the members must stay declared in
  // this order: they are built in it and destroyed in reverse.
  EditorWindows() : text(std::vector<std::string>(30, "value = value + 1;")), model(text), widget(model) {
    PaneStyle options;
    options.font = TestPaneFont();
    options.foreground = 0x000000;
    options.background = 0xFFFFFF;
    widget.applyDisplayOptions(options);
    widget.resize(500, 400);
    widget.show();
  }
  // Null stands for a file that has no open editor.
  PaneModel* EditorForFile(const std::string& file) override { return file == "main.c" ? &model : nullptr; }
  VectorText text;
  ViewerPaneModel model;
  TextPaneWidget widget;
};

TEST(MessageWindow, ClickOnAnEntryColoursItsSourceLine) {
  ResetCompileSession();
  gMainFileName = "main.c";
  SetDiagnosticFile("main.c", 1);
  AddDiagnostic(0, 3, 5, "%s", "first error");
  AddDiagnostic(0, 7, 2, "%s", "second error");
  EditorWindows editors;
  {
    // The inner block ends the window's life before that of editors, whose address it holds, and
    // before the session is reset.
    MessageWindowWidget window(20, &editors);
    PaneStyle options;
    options.font = TestPaneFont();
    window.applyDisplayOptions(options);
    window.resize(600, 200);
    window.show();
    MessagePaneModel& messages = window.messages();
    EXPECT_EQ(messages.used(), 2);

    QPoint at = window.cellCentre(2, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(window.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(window.viewport(), &release);

    EXPECT_EQ(messages.cursor(), 1);
    EXPECT_EQ(messages.current()->line, 7);
    EXPECT_EQ(editors.model.GetCaretPosition(), P(6, 1));
    // The entry's line in the list and its source line take the Current
    // Message colours.
    QImage list = GrabPane(window);
    EXPECT_EQ(CellBackground(window, list, 2, 20), ToQColor(messages.current_background));
    QImage source = GrabPane(editors.widget);
    EXPECT_EQ(CellBackground(editors.widget, source, 7, 3), ToQColor(messages.current_background));
    EXPECT_EQ(CellBackground(editors.widget, source, 3, 3), QColor(Qt::white));
    // Closing the window takes its marks away.
    window.close();
    source = GrabPane(editors.widget);
    EXPECT_EQ(CellBackground(editors.widget, source, 7, 3), QColor(Qt::white));
  }
  ResetCompileSession();
}

}  // namespace

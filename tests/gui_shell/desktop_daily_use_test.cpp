// The desktop program as a person uses it day to day, by keys and the mouse:
// the end of a session when the last editor goes, the compiler's messages
// after an undo, undo after a save, maximised editors over a restart, the
// option dialogs' fields and help keys, the replace question, cascading,
// Save As and the editors' places after a restart.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "compcore/input/diagnostics.h"
#include "gui/dialogs/option_dialog.h"
#include "gui/editor/editor_pane.h"
#include "gui/messages/message_pane.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/dialog_answer.h"
#include "compcore/project/project_live_options.h"
#include "driver/compile_entry.h"
#include "gui/app/status_fields.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/desktop.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "platform/ui_facade.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_shell/modal_steps.h"
#include "tests/gui_shell/restartable_desktop.h"

// A rectangle as a failed expectation shows it.
static void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

class DailyUse : public RestartableDesktop {
 protected:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Typed text; a line end is the Enter key.
  void Type(EditorFrame& frame, const std::string& text) {
    Activate();
    frame.editor().setFocus();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      QTest::keyClicks(&frame.editor(), QString::fromLatin1(text.substr(at, end - at)));
      if (end < text.size()) QTest::keyClick(&frame.editor(), Qt::Key_Return);
      at = end + 1;
    }
  }
  void ClickToolButton(int id) {
    QTest::mouseClick(window().toolBar()->widgetForAction(window().action(id)), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, 10));
  }
  // A double click on a frame's caption (maximises it, or restores it).
  static void DoubleClickCaption(QMdiSubWindow& frame) {
    QStyleOptionTitleBar option;
    option.initFrom(&frame);
    const int caption = frame.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &frame);
    const QPoint at(frame.width() / 2, caption / 2);
    // The mouse comes over the caption first (the frame tells its parts by it).
    QMouseEvent move(QEvent::MouseMove, at, frame.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &move);
    QTest::mouseDClick(&frame, Qt::LeftButton, Qt::NoModifier, at);
  }
  // The replace dialog's texts typed over what it shows.
  static void TypeReplaceTexts(QWidget& dialog, const char* findText, const char* withText) {
    auto* find = dialog.findChild<QComboBox*>(QStringLiteral("id101"));
    auto* with = dialog.findChild<QComboBox*>(QStringLiteral("id102"));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(with, nullptr);
    find->lineEdit()->selectAll();
    QTest::keyClicks(find->lineEdit(), findText);
    with->lineEdit()->selectAll();
    QTest::keyClicks(with->lineEdit(), withText);
  }
  // Closed frames go, as the event loop would let them.
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  std::string Activity() { return app().status().Text(StatusField::kActivity); }
  // The compiler's messages on lines of a file, as "LINE:text".
  static std::vector<std::string> MessagesOnLines() {
    std::vector<std::string> lines;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next)
      if ((e->flags & 1) != 0) lines.push_back(std::to_string(e->line) + ":" + DiagnosticText(*e));
    return lines;
  }
};

constexpr const char* kProgram = "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n}\n";

// The last editor closed ends the debug session (its windows go, Stop
// Debugging is disabled, the status bar says so) and closes the message
// window; an editor closed while another stays open changes neither.
TEST_F(DailyUse, TheLastEditorClosedEndsTheSessionAndClosesTheMessages) {
  const std::string idle = Activity();
  const std::string program = Write("p.c", kProgram);
  const std::string other = Write("other.c", "int other;\n");
  struct Case {
    const char* how;
    bool debug;
    std::function<void(EditorFrame&)> close;
  } const cases[] = {
      {"Ctrl+F4 while stopped", true, [this](EditorFrame& f) { Key(&f.editor(), Qt::Key_F4, Qt::ControlModifier); }},
      {"File/Close while stopped", true,
       [this](EditorFrame&) {
         QMenu* file = OpenMenu(Qt::Key_F);
         ASSERT_NE(file, nullptr);
         QTest::keyClick(file, Qt::Key_C);
       }},
      {"Ctrl+F4 without a session", false,
       [this](EditorFrame& f) { Key(&f.editor(), Qt::Key_F4, Qt::ControlModifier); }},
  };
  for (const Case& c : cases) {
    EditorFrame& second = Open(other);
    EditorFrame& frame = Open(program);
    if (c.debug) {
      Key(&frame.editor(), Qt::Key_F9);
      ASSERT_EQ(state(), DebugState::kStopped) << c.how;
      ClickToolButton(106);
      ClickToolButton(107);
      ASSERT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr) << c.how;
    }
    window().action(103)->trigger();  // Inspect/Message Window
    ASSERT_NE(desktop().messageFrame(), nullptr) << c.how;
    const std::string during = Activity();

    // Another editor closed first: nothing changes.
    area().setActiveSubWindow(&second);
    Key(&second.editor(), Qt::Key_F4, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(state(), c.debug ? DebugState::kStopped : DebugState::kIdle) << c.how;
    EXPECT_NE(desktop().messageFrame(), nullptr) << c.how;
    EXPECT_EQ(Activity(), during) << c.how;

    area().setActiveSubWindow(&frame);
    c.close(frame);
    Settle();
    EXPECT_TRUE(desktop().editorFrames().empty()) << c.how;
    EXPECT_EQ(state(), DebugState::kIdle) << c.how;
    EXPECT_EQ(Activity(), idle) << c.how;
    EXPECT_EQ(DebugFrame(DebugWindowKind::kAssembly), nullptr) << c.how;
    EXPECT_EQ(DebugFrame(DebugWindowKind::kRegisters), nullptr) << c.how;
    EXPECT_EQ(desktop().messageFrame(), nullptr) << c.how;
    window().updateCommands();
    EXPECT_FALSE(window().action(30)->isEnabled()) << c.how;
    EXPECT_FALSE(window().toolBar()->widgetForAction(window().action(30))->isEnabled()) << c.how;
    EXPECT_TRUE(area().subWindowList().isEmpty()) << c.how;
  }
}

// The lines that held the compiler's errors taken away by Ctrl+Z drop their
// messages as deleting the same lines with the keys does; a message below
// them moves up with its line.
TEST_F(DailyUse, UndoingTheLinesOfErrorsDropsTheirMessages) {
  struct Case {
    const char* how;
    std::function<void(EditorFrame&)> remove;  // the two typed lines, the caret after them
  } const cases[] = {
      {"Ctrl+Z until they are gone",
       [this](EditorFrame& f) {
         for (int i = 0; i < 12 && f.editor().editor().edit().LineText(2) != "   z = 1;"; ++i)
           Key(&f.editor(), Qt::Key_Z, Qt::ControlModifier);
       }},
      {"Shift+Up twice, Delete",
       [this](EditorFrame& f) {
         // The caret to the line under them (the compile put it on the first error).
         Key(&f.editor(), Qt::Key_Home, Qt::ControlModifier);
         for (int i = 0; i < 4; ++i) Key(&f.editor(), Qt::Key_Down);
         Key(&f.editor(), Qt::Key_Up, Qt::ShiftModifier);
         Key(&f.editor(), Qt::Key_Up, Qt::ShiftModifier);
         Key(&f.editor(), Qt::Key_Delete);
       }},
  };
  ScopedValue<i16> indent(gEditorSettings.autoIndent, 0);
  for (const Case& c : cases) {
    const std::string file = Write("errors.c", "main()\n{\n   z = 1;\n}\n");
    EditorFrame& frame = Open(file);
    // Two lines typed above line 3, which holds an error of its own.
    Key(&frame.editor(), Qt::Key_Home, Qt::ControlModifier);
    Key(&frame.editor(), Qt::Key_Down);
    Key(&frame.editor(), Qt::Key_Down);
    Type(frame, "   x = 1;\n   y = 1;\n");
    Key(&frame.editor(), Qt::Key_F9);
    Settle();
    ASSERT_EQ(state(), DebugState::kIdle) << c.how;
    std::vector<std::string> messages = MessagesOnLines();
    ASSERT_EQ(messages.size(), 3u) << c.how << testing::PrintToString(messages);
    ASSERT_NE(desktop().messageFrame(), nullptr) << c.how;
    const std::string below = messages[2].substr(messages[2].find(':'));
    ASSERT_EQ(messages[2], "5" + below) << c.how;

    c.remove(frame);
    EXPECT_EQ(frame.editor().editor().edit().LineText(2), "   z = 1;") << c.how;
    EXPECT_EQ(MessagesOnLines(), std::vector<std::string>{"3" + below}) << c.how;
    // The window lists what is left, one line a message.
    int entries = 0;
    for (sError* e = gDiagnostics.head; e != nullptr; e = e->next) ++entries;
    EXPECT_EQ(desktop().messageFrame()->messages().messages().used(), entries) << c.how;
    frame.closeWithoutAsking();
    frame.close();
    Settle();
  }
}

// A file that another program changed since it was opened: Ctrl+S asks
// before it saves over it. No keeps the other program's text (the editor
// stays modified); Yes saves, and the next Ctrl+S asks nothing.
TEST_F(DailyUse, CtrlSAsksBeforeSavingOverAFileChangedOnDisk) {
  const std::string file = Write("shared.c", "int x;\n");
  EditorFrame& frame = Open(file);
  Type(frame, "int y;");
  Write("shared.c", "their text, longer\n");
  struct Answer {
    QMessageBox::StandardButton button;
    const char* left;
  } answers[] = {{QMessageBox::No, "their text, longer\n"}, {QMessageBox::Yes, "int y;int x;\n"}};
  for (const Answer& a : answers) {
    ModalSteps steps({[&a](QWidget& window) {
      auto* box = qobject_cast<QMessageBox*>(&window);
      ASSERT_NE(box, nullptr);
      QTest::mouseClick(box->button(a.button), Qt::LeftButton);
    }});
    Key(&frame.editor(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&steps] { return steps.done(); }, 5000));
    ASSERT_EQ(steps.boxes.size(), 1u);
    EXPECT_NE(steps.boxes[0].find(file + " has been changed on disk by another program"), std::string::npos)
        << steps.boxes[0];
    EXPECT_EQ(Read(file), a.left);
    EXPECT_EQ(frame.modified(), a.button == QMessageBox::No);
  }
  Type(frame, "z");
  ModalSteps none({});
  Key(&frame.editor(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(none.boxes.empty());
  EXPECT_EQ(Read(file), "int y;zint x;\n");
  frame.closeWithoutAsking();
}

// Typed, saved with Ctrl+S, typed again: Ctrl+Z takes the text back to the
// one saved, which is clean again.
TEST_F(DailyUse, TheFirstEditAfterCtrlSCanBeUndone) {
  const std::string file = Write("undo.c", "main()\n{\n}\n");
  EditorFrame& frame = Open(file);
  Key(&frame.editor(), Qt::Key_End);
  Type(frame, " /* Q1");
  Key(&frame.editor(), Qt::Key_S, Qt::ControlModifier);
  const std::string saved = Read(file);
  ASSERT_EQ(saved, "main() /* Q1\n{\n}\n");
  Type(frame, " Q2");
  ASSERT_TRUE(frame.modified());
  Key(&frame.editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(frame.editor().editor().edit().LineText(0), "main() /* Q1");
  EXPECT_FALSE(frame.modified());
  frame.closeWithoutAsking();
}

// A maximised editor keeps the rectangle it had before: the project holds
// it, and the next start puts the editor there.
TEST_F(DailyUse, AMaximisedEditorComesBackAtItsPlace) {
  const std::string first = Write("first.c", "int first;\n");
  const std::string second = Write("second.c", "int second;\n");
  const QRect places[] = {QRect(30, 20, 400, 250), QRect(200, 120, 380, 240)};
  EditorFrame& a = Open(first);
  a.setGeometry(places[0]);
  EditorFrame& b = Open(second);
  b.setGeometry(places[1]);
  area().setActiveSubWindow(&a);
  DoubleClickCaption(a);
  ASSERT_TRUE(a.isMaximized());
  Quit();
  Start();
  EditorFrame* again[] = {desktop().editorOf(first), desktop().editorOf(second)};
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(again[i], nullptr) << i;
    EXPECT_FALSE(again[i]->isMaximized()) << i;
    EXPECT_EQ(again[i]->geometry(), places[i]) << i;
  }
}

// A debug window that comes back while an editor is maximised shows as a
// window of its own, where it was, with its caption; the editor is restored.
TEST_F(DailyUse, ADebugWindowOverAMaximisedEditor) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Key(&frame.editor(), Qt::Key_F9);
  ASSERT_EQ(state(), DebugState::kStopped);
  ClickToolButton(106);
  ASSERT_NE(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  const QRect place = DebugFrame(DebugWindowKind::kAssembly)->geometry();
  ClickToolButton(30);
  Settle();
  ASSERT_EQ(DebugFrame(DebugWindowKind::kAssembly), nullptr);
  area().setActiveSubWindow(&frame);
  const QRect editorPlace = frame.geometry();
  DoubleClickCaption(frame);
  ASSERT_TRUE(frame.isMaximized());
  Key(&frame.editor(), Qt::Key_F9);
  ASSERT_EQ(state(), DebugState::kStopped);
  Settle();
  PaneFrame* assembly = DebugFrame(DebugWindowKind::kAssembly);
  ASSERT_NE(assembly, nullptr);
  EXPECT_FALSE(assembly->isMaximized());
  EXPECT_EQ(assembly->geometry(), place);
  // The caption lies above the pane.
  EXPECT_GT(assembly->widget()->geometry().top(), 0);
  // The editor is restored beside it.
  EXPECT_FALSE(frame.isMaximized());
  EXPECT_EQ(frame.geometry(), editorPlace);
  ClickToolButton(30);
}

// The option dialogs' spin fields take no typing: what they show is what
// OK keeps; their arrows and keys step them.
TEST_F(DailyUse, SpinFieldsKeepWhatTheyShow) {
  auto heap = [] {
    u16 values[4] = {};
    GetRootMapOptions(&values[0], &values[1], &values[2], &values[3]);
    return static_cast<int>(values[2]);
  };
  struct Case {
    int command;
    const char* field;
    const char* typed;
    std::function<int()> value;
  } const cases[] = {
      {92, "maxBreakpoints", "64", [] { return static_cast<int>(gMaxBreakpoints); }},
      {94, "heap", "100", heap},
  };
  for (const Case& c : cases) {
    QString before, typed, stepped;
    int shown = -1;
    ModalSteps steps({[&](QWidget& dialog) {
      auto* spin = dialog.findChild<QSpinBox*>(QString::fromLatin1(c.field));
      ASSERT_NE(spin, nullptr) << c.field;
      spin->setFocus();
      before = spin->text();
      QTest::keyClick(spin, Qt::Key_End);
      QTest::keyClicks(spin, c.typed);
      typed = spin->text();
      QTest::keyClick(spin, Qt::Key_Up);
      stepped = spin->text();
      shown = spin->value();
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }});
    window().action(c.command)->trigger();
    EXPECT_TRUE(steps.done()) << c.field;
    EXPECT_EQ(typed, before) << c.field;
    EXPECT_NE(stepped, before) << c.field;
    EXPECT_EQ(c.value(), shown) << c.field;
  }
}

// F1 in an option dialog opens the help its Help button opens.
TEST_F(DailyUse, F1InAnOptionDialogOpensItsHelp) {
  const std::function<void(u32)> saved = OptionDialog::helpOpener;
  std::vector<u32> asked;
  OptionDialog::helpOpener = [&asked](u32 context) { asked.push_back(context); };
  for (int command : {90, 91, 92, 94, 95, 96}) {
    asked.clear();
    ModalSteps steps({[](QWidget& dialog) {
      QWidget* focused = QApplication::focusWidget();
      QTest::keyClick(focused != nullptr ? focused : &dialog, Qt::Key_F1);
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help), Qt::LeftButton);
      static_cast<QDialog&>(dialog).reject();
    }});
    window().action(command)->trigger();
    EXPECT_TRUE(steps.done()) << command;
    ASSERT_EQ(asked.size(), 2u) << command;
    EXPECT_NE(asked[0], 0u) << command;
    EXPECT_EQ(asked[0], asked[1]) << command;
  }
  OptionDialog::helpOpener = saved;
}

// Each occurrence that Replace asks about is selected in the editor while
// the question shows.
TEST_F(DailyUse, TheReplaceQuestionShowsItsOccurrence) {
  struct Case {
    bool all;
    std::vector<int> asked;  // the columns of the occurrences selected
  } const cases[] = {{false, {0}},
                     // Each "a" replaced by "bb" moves the next ones one column on.
                     {true, {0, 5, 10}}};
  for (const Case& c : cases) {
    const std::string file = Write("r.c", "a = a + a;\n");
    EditorFrame& frame = Open(file);
    EditorPaneModel& pane = frame.editor().editor();
    Key(&frame.editor(), Qt::Key_Home, Qt::ControlModifier);
    std::vector<int> selected;
    auto answer = [&](QWidget& box) {
      selected.push_back(pane.HasSelection() && pane.SelectionText() == "a" ? PositionColumn(pane.SelectionStart()) : -1);
      auto* question = qobject_cast<QMessageBox*>(&box);
      ASSERT_NE(question, nullptr);
      QAbstractButton* yes = question->button(c.all ? QMessageBox::Yes : QMessageBox::Ok);
      ASSERT_NE(yes, nullptr);
      QTest::mouseClick(yes, Qt::LeftButton);
    };
    std::vector<ModalSteps::Step> script = {[&](QWidget& dialog) {
      TypeReplaceTexts(dialog, "a", "bb");
      QPushButton* go = c.all ? dialog.findChild<QPushButton*>(QStringLiteral("id107"))
                              : dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      QTest::mouseClick(go, Qt::LeftButton);
    }};
    for (std::size_t i = 0; i < c.asked.size(); ++i) script.push_back(answer);
    ModalSteps steps(script);
    Key(&frame.editor(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(steps.done()) << c.all;
    EXPECT_EQ(selected, c.asked) << c.all;
    frame.closeWithoutAsking();
    frame.close();
    Settle();
  }
}

// The occurrence Replace asks about is in view though the view was scrolled
// sideways past it: its first and its last column show.
TEST_F(DailyUse, TheReplaceQuestionScrollsItsOccurrenceIntoView) {
  EditorFrame& frame = Open(Write("wide.c", std::string(300, 'x') + "\n   ab = 1;\n"));
  EditorPaneModel& pane = frame.editor().editor();
  Key(&frame.editor(), Qt::Key_Home, Qt::ControlModifier);
  Key(&frame.editor(), Qt::Key_End);
  ASSERT_GT(pane.left_column(), 10) << "the view did not scroll sideways";
  int first = -1, last = -1, left = -1, right = -1;
  ModalSteps steps({[&](QWidget& dialog) {
                      TypeReplaceTexts(dialog, "ab", "cd");
                      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                    },
                    [&](QWidget& box) {
                      ASSERT_TRUE(pane.HasSelection());
                      // Columns on the screen count from 1.
                      first = PositionColumn(pane.SelectionStart()) + 1;
                      last = PositionColumn(pane.SelectionStop());
                      left = pane.left_column();
                      right = pane.right_column();
                      auto* question = qobject_cast<QMessageBox*>(&box);
                      ASSERT_NE(question, nullptr);
                      QTest::mouseClick(question->button(QMessageBox::Cancel), Qt::LeftButton);
                    }});
  Key(&frame.editor(), Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(steps.done());
  EXPECT_EQ(first, 4);
  EXPECT_LE(left, first);
  EXPECT_LE(last, right);
  frame.closeWithoutAsking();
  frame.close();
  Settle();
}

// Window/Cascade leaves every window most of the area, each a step below
// and right of the one under it, the active one on top.
TEST_F(DailyUse, CascadeKeepsUsefulSizes) {
  for (const char* name : {"one.c", "two.c", "three.c"}) Open(Write(name, "int x;\n"));
  QMdiSubWindow* active = area().activeSubWindow();
  QMenu* menu = OpenMenu(Qt::Key_W);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_C);
  const QSize size = area().viewport()->size();
  const QList<QMdiSubWindow*> stacked = area().subWindowList(QMdiArea::StackingOrder);
  ASSERT_EQ(stacked.size(), 3);
  EXPECT_EQ(stacked.back(), active);
  EXPECT_EQ(area().activeSubWindow(), active);
  for (int i = 0; i < stacked.size(); ++i) {
    const QRect place = stacked[i]->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(place)) << testing::PrintToString(place);
    EXPECT_GE(place.width(), size.width() * 2 / 3) << testing::PrintToString(place);
    EXPECT_GE(place.height(), size.height() * 2 / 3) << testing::PrintToString(place);
    if (i > 0) {
      EXPECT_GT(place.left(), stacked[i - 1]->geometry().left());
      EXPECT_GT(place.top(), stacked[i - 1]->geometry().top());
    }
  }
}

// Save As of an editor opened again from the recent files, not modified:
// the caret and the lines in view stay.
TEST_F(DailyUse, SaveAsKeepsTheCaretAndTheView) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "int v" + std::to_string(i) + ";\n";
  const std::string file = Write("long.c", text);
  EditorFrame& frame = Open(file);
  for (int i = 0; i < 4; ++i) Key(&frame.editor(), Qt::Key_PageDown);
  Key(&frame.editor(), Qt::Key_Down);
  Key(&frame.editor(), Qt::Key_Down);
  Key(&frame.editor(), Qt::Key_F4, Qt::ControlModifier);
  Settle();
  QMenu* menu = OpenMenu(Qt::Key_F);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_1);  // the file closed last
  EditorFrame* again = desktop().editorOf(file);
  ASSERT_NE(again, nullptr);
  EditorPaneModel& pane = again->editor().editor();
  const i32 caret = pane.GetCaretPosition();
  const int top = pane.top_line();
  ASSERT_GT(PositionLine(caret), 60);
  ASSERT_GT(top, 40);
  const std::string copy = dir.path() + "/copy.c";
  ModalSteps steps({[&](QWidget& dialog) {
    EXPECT_EQ(AnswerDialog(static_cast<QDialog&>(dialog), {{"file", copy}}, AnswerButton::kOk), "");
  }});
  menu = OpenMenu(Qt::Key_F);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_A);  // Save As...
  EXPECT_TRUE(steps.done());
  EXPECT_EQ(Read(copy), text);
  EXPECT_EQ(pane.GetCaretPosition(), caret);
  EXPECT_EQ(pane.top_line(), top);
}

// Editors come back after a restart where they were, also when the main
// window was maximised and the editors lie outside its restored rectangle.
TEST_F(DailyUse, EditorsComeBackWhereTheyWereSaved) {
  window().showNormal();
  // Restored, the window is narrower than the place of the editor (the
  // maximised window is as wide as the screen).
  window().setGeometry(QRect(40, 40, 360, 330));
  window().showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([this] { return area().viewport()->width() > 500; }, 2000));
  const QSize size = area().viewport()->size();
  const std::string file = Write("far.c", "int far;\n");
  const QRect place(size.width() - 330, size.height() - 230, 300, 200);
  ASSERT_GT(place.left(), 360);
  Open(file).setGeometry(place);
  Quit();
  Start();
  EditorFrame* frame = desktop().editorOf(file);
  ASSERT_NE(frame, nullptr);
  Settle();
  EXPECT_EQ(frame->geometry(), place);
}

}  // namespace

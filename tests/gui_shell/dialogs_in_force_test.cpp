// The desktop's dialogs as a person uses them, by keys and the mouse: what a
// dialog shows is what is in force, what cannot be put in force is refused
// with a box that names the field, and the commands do what they say (search
// again after a replace, the project's own libraries in the function help, a
// failed project save, the disassembly and dump windows, long status texts).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compcore/project/project.h"
#include "gui/app/status_fields.h"
#include "gui/dialogs/option_dialog.h"
#include "gui/editor/editor_pane.h"
#include "gui/optionmodels/display_options_model.h"
#include "gui/settings/settings_records.h"
#include "gui/settings/setting_values.h"
#include "gui/shell/child_frames.h"
#include "gui/shell/data_window_set.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/dialog_answer.h"
#include "gui/shell/pane_commands.h"
#include "gui/shell/script_runner.h"
#include "gui/widgets/data_windows.h"
#include "gui/widgets/editor_window.h"
#include "gui/widgets/message_window.h"
#include "gui/widgets/text_pane_widget.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "tests/gui_shell/modal_steps.h"
#include "tests/gui_shell/restartable_desktop.h"

namespace {

class InForce : public RestartableDesktop {
 protected:
  // F9 in the editor: the program built and stopped at its first statement.
  void Compile(EditorFrame& frame) {
    Key(&frame.editor(), Qt::Key_F9);
    ASSERT_EQ(state(), DebugState::kStopped) << testing::PrintToString(desktop().debug().notices());
  }
  static QLineEdit* Field(QWidget& dialog, const char* name) {
    auto* field = dialog.findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
  }
  // A list box of the dialog moved by the Down and Up keys to its entry.
  static void ChooseByKeys(QWidget& dialog, const char* name, const QString& entry) {
    auto* box = dialog.findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(box, nullptr) << name;
    const int wanted = box->findText(entry);
    ASSERT_GE(wanted, 0) << entry.toStdString();
    box->setFocus();
    while (box->currentIndex() < wanted) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > wanted) QTest::keyClick(box, Qt::Key_Up);
  }
  static void Enter(QWidget& window) { PressKey(window, Qt::Key_Return); }
  static int Dpi() { return QApplication::primaryScreen()->logicalDotsPerInchY() > 0 ? static_cast<int>(QApplication::primaryScreen()->logicalDotsPerInchY()) : 96; }
};

constexpr const char* kProgram = "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n   n = 3;\n}\n";

// ---------------------------------------------------------------- display options

// The display dialog shows the chosen window's font in force; OK with it as
// shown changes nothing, and a size set stays over a new start.
TEST_F(InForce, TheDisplayDialogShowsTheFontInForce) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  std::string shownEditor, shownStack, reopened;
  ModalSteps set({[&](QWidget& dialog) {
                    Retype(dialog, "points", "16");
                    Enter(dialog);
                  },
                  [&](QWidget& dialog) {
                    shownEditor = Field(dialog, "points")->text().toStdString();
                    Enter(dialog);  // OK as shown
                  },
                  [&](QWidget& dialog) {
                    ChooseByKeys(dialog, "window", QStringLiteral("Stack"));
                    shownStack = Field(dialog, "points")->text().toStdString();
                    Retype(dialog, "points", "12");
                    Enter(dialog);
                  }});
  for (int i = 0; i < 3; ++i) ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
  ASSERT_TRUE(set.done());
  EXPECT_EQ(shownEditor, "16");
  EXPECT_EQ(shownStack, "10");
  EXPECT_EQ(FontPoints(gDisplaySettings.editor.font, Dpi()), 16);
  EXPECT_EQ(FontPoints(gDisplaySettings.stack.font, Dpi()), 12);
  EXPECT_EQ(frame.editor().displayOptions().font.pixelSize(), -FontPixelHeight(16, Dpi()));

  Quit();
  Start();
  EditorFrame& again = Open(dir.path() + "/p.c");
  EXPECT_EQ(again.editor().displayOptions().font.pixelSize(), -FontPixelHeight(16, Dpi()));
  ModalSteps shown({[&](QWidget& dialog) {
    reopened = Field(dialog, "points")->text().toStdString();
    ChooseByKeys(dialog, "window", QStringLiteral("Stack"));
    reopened += "/" + Field(dialog, "points")->text().toStdString();
    PressKey(dialog, Qt::Key_Escape);
  }});
  ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
  ASSERT_TRUE(shown.done());
  EXPECT_EQ(reopened, "16/12");
}

// What cannot be put in force is refused with a box naming its field, the
// dialog stays open and nothing changes; a colour in range is taken as typed.
TEST_F(InForce, TheDisplayDialogRefusesWhatCannotBeInForce) {
  const std::string sizeMessage = "Size must be a number from 1 to 72.";
  const std::string colourMessage = "A colour is three numbers from 0 to 255: red,green,blue.";
  struct Case {
    const char* window;
    const char* item;
    const char* field;
    const char* text;
    std::string box;  // empty: taken
  } const cases[] = {
      {"Editor", "Font", "points", "73", sizeMessage},
      {"Editor", "Font", "points", "100000", sizeMessage},
      {"Editor", "Font", "points", "0", sizeMessage},
      {"Editor", "Font", "points", "-3", sizeMessage},
      {"Editor", "Font", "points", "abc", sizeMessage},
      {"Editor", "Font", "font", "", "Font must name a font."},
      {"Stack", "Background Color", "colour", "300,0,0", colourMessage},
      {"Stack", "Background Color", "colour", "a,b,c", colourMessage},
      {"Stack", "Background Color", "colour", "-1,-1,-1", colourMessage},
      {"Stack", "Background Color", "colour", "1,2", colourMessage},
      {"Stack", "Background Color", "colour", "1,2,3,4", colourMessage},
      {"Dump", "Foreground Color", "colour", "255,0,7", ""},
      {"Editor", "Font", "points", "72", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.item + " " + c.field + "=" + c.text);
    auto choose = [&](QWidget& dialog) {
      ChooseByKeys(dialog, "window", QString::fromLatin1(c.window));
      ChooseByKeys(dialog, "item", QString::fromLatin1(c.item));
    };
    // The dialog's fields for the item, as it opens.
    auto shown = [&] {
      std::string text;
      ModalSteps look({[&](QWidget& dialog) {
        choose(dialog);
        text = DescribeDialog(*qobject_cast<QDialog*>(&dialog));
        PressKey(dialog, Qt::Key_Escape);
      }});
      ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
      EXPECT_TRUE(look.done());
      return text;
    };
    const std::string before = shown();
    std::vector<ModalSteps::Step> steps = {[&](QWidget& dialog) {
      choose(dialog);
      Retype(dialog, c.field, c.text);
      Enter(dialog);
    }};
    if (!c.box.empty()) {
      steps.push_back([](QWidget& box) { Enter(box); });
      steps.push_back([](QWidget& dialog) { PressKey(dialog, Qt::Key_Escape); });
    }
    ModalSteps typed(steps);
    ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
    ASSERT_TRUE(typed.done());
    const std::string after = shown();
    if (!c.box.empty()) {
      EXPECT_EQ(typed.boxes, std::vector<std::string>{"Display Options: " + c.box});
      EXPECT_EQ(after, before);
    } else {
      EXPECT_TRUE(typed.boxes.empty()) << testing::PrintToString(typed.boxes);
      EXPECT_NE(after.find(std::string("  ") + c.field + "=" + c.text + "\n"), std::string::npos) << after;
    }
  }
  EXPECT_EQ(gDisplaySettings.dump.foreground.useDefault, 0);
  EXPECT_EQ(gDisplaySettings.dump.foreground.colour, 0x0700FFu);
}

// A change in the display dialog shows at once in every window of its kind.
TEST_F(InForce, EveryWindowTakesItsLookAtOnce) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ChooseFromMenu(Qt::Key_I, QStringLiteral("Stack Window"));
  if (desktop().messageFrame() == nullptr) ChooseFromMenu(Qt::Key_I, QStringLiteral("Message Window"));
  PaneFrame* stack = DebugFrame(DebugWindowKind::kStack);
  ASSERT_NE(stack, nullptr);
  ASSERT_NE(desktop().messageFrame(), nullptr);
  ModalSteps steps({[](QWidget& dialog) {
                      ChooseByKeys(dialog, "window", QStringLiteral("Stack"));
                      ChooseByKeys(dialog, "item", QStringLiteral("Background Color"));
                      Retype(dialog, "colour", "1,2,3");
                      Enter(dialog);
                    },
                    [](QWidget& dialog) {
                      ChooseByKeys(dialog, "window", QStringLiteral("Message"));
                      Retype(dialog, "points", "17");
                      Enter(dialog);
                    }});
  for (int i = 0; i < 2; ++i) ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
  ASSERT_TRUE(steps.done());
  auto* stackPane = qobject_cast<TextPaneWidget*>(stack->widget());
  ASSERT_NE(stackPane, nullptr);
  EXPECT_EQ(stackPane->displayOptions().background, std::optional<Colour>(0x030201));
  EXPECT_EQ(desktop().messageFrame()->messages().displayOptions().font.pixelSize(), -FontPixelHeight(17, Dpi()));
  // The editor kept its own look.
  EXPECT_EQ(frame.editor().displayOptions().font.pixelSize(), -FontPixelHeight(10, Dpi()));
}

// ---------------------------------------------------------------- search again

// F3 after a replace asks about the next match, selected while the question
// shows, and OK replaces it.
TEST_F(InForce, SearchAgainAfterAReplaceReplacesTheNextMatch) {
  EditorFrame& frame = Open(Write("r.c", "foo1 foo2;\n"));
  EditorPaneModel& pane = frame.editor().editor();
  Key(&frame.editor(), Qt::Key_Home, Qt::ControlModifier);
  std::vector<std::string> selected;
  auto answerOk = [&](QWidget& box) {
    selected.push_back(pane.HasSelection() ? pane.SelectionText() : "");
    Enter(box);
  };
  ModalSteps replace({[](QWidget& dialog) {
                        Retype(dialog, "id101", "foo");
                        Retype(dialog, "id102", "bar");
                        Enter(dialog);
                      },
                      answerOk});
  Key(&frame.editor(), Qt::Key_H, Qt::ControlModifier);
  ASSERT_TRUE(replace.done());
  ASSERT_EQ(pane.edit().LineText(0), "bar1 foo2;");
  ModalSteps again({answerOk});
  Key(&frame.editor(), Qt::Key_F3);
  ASSERT_TRUE(again.done());
  EXPECT_EQ(selected, (std::vector<std::string>{"foo", "foo"}));
  EXPECT_EQ(pane.edit().LineText(0), "bar1 bar2;");
  frame.closeWithoutAsking();
}

// ---------------------------------------------------------------- the project's libraries

// A project whose library directory names a library of one's own: its
// functions have their help from the start, before any compile.
TEST_F(InForce, TheProjectsLibrariesHaveTheirHelpFromTheStart) {
  const std::string library = Write("mine.lib",
                                    "/*** BeginHeader count_up */\nint count_up(int n);\n/*** EndHeader */\n"
                                    "/* START FUNCTION DESCRIPTION ********\ncount_up   <MINE.LIB>\n\n"
                                    "SYNTAX: int count_up(int n);\n\nDESCRIPTION: Counts one up.\n"
                                    "END DESCRIPTION ***********/\nint count_up(int n) { return n + 1; }\n");
  const std::string directory = Write("mine.dir", library + "\n");
  ModalSteps options({[&](QWidget& dialog) {
    EXPECT_EQ(AnswerDialog(*qobject_cast<QDialog*>(&dialog), {{"useLibFile", "1"}, {"libFile", directory}}, AnswerButton::kOk), "");
  }});
  ChooseFromMenu(Qt::Key_O, QStringLiteral("Compiler"));
  ASSERT_TRUE(options.done());
  Quit();
  Start();

  EditorFrame& frame = Open(Write("use.c", "main()\n{\n   count_up(1);\n}\n"));
  Key(&frame.editor(), Qt::Key_Down);
  Key(&frame.editor(), Qt::Key_Down);
  Key(&frame.editor(), Qt::Key_End);
  for (int i = 0; i < 8; ++i) Key(&frame.editor(), Qt::Key_Left);
  {
    // The browser would come when the word had no description. (Gone before
    // Help/Functions: its step would take that browser.)
    std::vector<std::string> browsed;
    ModalSteps noBrowser({[&](QWidget& dialog) {
      browsed.push_back(dialog.windowTitle().toStdString());
      PressKey(dialog, Qt::Key_Escape);
    }});
    Key(&frame.editor(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(browsed.empty()) << testing::PrintToString(browsed);
  }
  FuncLookupDialog* lookup = desktop().paneCommands().lookupDialog();
  ASSERT_NE(lookup, nullptr);
  EXPECT_TRUE(lookup->lookupText().contains(QStringLiteral("Counts one up."))) << lookup->lookupText().toStdString();
  lookup->close();

  // Help/Functions lists it too.
  QStringList entries;
  ModalSteps browser({[&](QWidget& dialog) {
    for (QComboBox* list : dialog.findChildren<QComboBox*>())
      for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    PressKey(dialog, Qt::Key_Escape);
  }});
  ChooseFromMenu(Qt::Key_H, QStringLiteral("Functions"));
  ASSERT_TRUE(browser.done());
  EXPECT_TRUE(entries.filter(QStringLiteral("count_up in ")).size() == 1) << entries.join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------- the assembly window

// print-window assembly prints what the window shows: after a stop, after
// F8, after Disassemble at; a text that is no address is refused with a box
// and the dialog stays open for another.
TEST_F(InForce, TheAssemblyWindowPrintsWhatItShowsAndTakesOnlyAddresses) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ChooseFromMenu(Qt::Key_I, QStringLiteral("Assembly Window"));
  DebugWindowText* code = desktop().debug().debugger().Window(DebugWindowKind::kAssembly);
  ASSERT_NE(code, nullptr);
  auto shownLines = [&] {
    std::string text;
    PaneModel& model = code->model();
    for (int i = 0; i + 1 < model.GetLineCount(); ++i) text += std::string(model.GetLineText(i)) + "\n";
    return text;
  };
  auto printed = [&] { return RunScript({"print-window assembly"}); };
  const std::string atStop = shownLines();
  EXPECT_GT(std::count(atStop.begin(), atStop.end(), '\n'), 10) << atStop;
  EXPECT_EQ(printed(), atStop);
  Key(&frame.editor(), Qt::Key_F8);
  ASSERT_EQ(state(), DebugState::kStopped);
  EXPECT_EQ(printed(), shownLines());

  const std::string refusal = LoadResString(kMsgDasmNoAddress);
  for (const char* bad : {"0x100", "1:2:3", "FFFF:FFFFFF", "12345"}) {
    SCOPED_TRACE(bad);
    ModalSteps steps({[&](QWidget& dialog) {
                        Retype(dialog, "id101", bad);
                        Enter(dialog);
                      },
                      [](QWidget& box) { Enter(box); },
                      [](QWidget& dialog) {
                        Retype(dialog, "id101", "0100");
                        Enter(dialog);
                      }});
    ChooseFromMenu(Qt::Key_I, QStringLiteral("Disassemble at"));
    ASSERT_TRUE(steps.done());
    ASSERT_EQ(steps.boxes.size(), 1u);
    EXPECT_NE(steps.boxes[0].find(refusal), std::string::npos) << steps.boxes[0];
    const std::string shown = shownLines();
    EXPECT_EQ(shown.substr(0, 7), "   0100") << shown;
    EXPECT_EQ(printed(), shown);
  }
}

// ---------------------------------------------------------------- the dump window

// Up at logical 0000 shows the last page of the logical space, each line
// 16 on from the one above.
TEST_F(InForce, TheDumpWindowWrapsToTheLastLogicalPage) {
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ModalSteps steps({[](QWidget& dialog) {
    Retype(dialog, "id102", "0000");
    Click(dialog, "id108");
    Enter(dialog);
  }});
  ChooseFromMenu(Qt::Key_I, QStringLiteral("Dump at"));
  ASSERT_TRUE(steps.done());
  std::vector<std::string> lines;
  ASSERT_TRUE(desktop().dataWindows().windowText("dump", &lines));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].substr(0, 5), "0000 ");
  DumpWindow* dump = desktop().dataWindows().dumpWindow();
  ASSERT_NE(dump, nullptr);
  Key(dump, Qt::Key_Home, Qt::ControlModifier);
  Key(dump, Qt::Key_Up);
  ASSERT_TRUE(desktop().dataWindows().windowText("dump", &lines));
  ASSERT_EQ(lines.size(), 8u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    char address[8];
    std::snprintf(address, sizeof address, "%04x ", static_cast<unsigned>(0xFF80 + 16 * i));
    EXPECT_EQ(lines[i].substr(0, 5), address) << i;
  }
}

// ---------------------------------------------------------------- the project

// A project saved as a file that cannot be written stays where it was: the
// box says so once, later writes go to the project before.
TEST_F(InForce, AFailedSaveProjectAsKeepsTheProjectBefore) {
  const std::string before = gProjectPath;
  const QString title = window().windowTitle();
  const std::string missing = dir.path() + "/no/such/folder/p.vkp";
  ModalSteps steps({[&](QWidget& dialog) {
    EXPECT_EQ(AnswerDialog(*qobject_cast<QDialog*>(&dialog), {{"file", missing}}, AnswerButton::kOk), "");
  }});
  window().action(205)->trigger();
  ASSERT_TRUE(steps.done());
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(gProjectPath, before);
  EXPECT_EQ(window().windowTitle(), title);
  EXPECT_EQ(app().status().Text(StatusField::kProject).find("folder"), std::string::npos);
  ModalSteps ok({[](QWidget& dialog) { Enter(dialog); }});
  ChooseFromMenu(Qt::Key_O, QStringLiteral("Compiler"));
  ASSERT_TRUE(ok.done());
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// ---------------------------------------------------------------- the main window

// A status text longer than the window is cut: the window keeps its size,
// restored or maximised, and never asks to be wider than the screen.
TEST_F(InForce, ALongStatusTextLeavesTheWindowsSize) {
  const int screenWidth = window().screen()->availableGeometry().width();
  const std::string longText = "Run-time error: " + std::string(3000, 'x') + ".c line 4";
  window().showNormal();
  window().setGeometry(QRect(40, 40, screenWidth / 2 + 100, 400));
  QApplication::processEvents();
  const QSize normal = window().size();
  app().status().SetMessage(longText);
  QApplication::processEvents();
  EXPECT_EQ(window().size(), normal);
  EXPECT_LE(window().minimumSizeHint().width(), screenWidth);

  app().status().SetMessage("");
  window().showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([this] { return window().isMaximized(); }, 2000));
  QApplication::processEvents();
  const QSize maximised = window().size();
  app().status().SetMessage(longText);
  QApplication::processEvents();
  EXPECT_EQ(window().size(), maximised);
  EXPECT_TRUE(window().isMaximized());
  EXPECT_LE(window().frameGeometry().width(), screenWidth);
  Quit();
  EXPECT_LE(gMainSettings.right - gMainSettings.left, screenWidth);
}

// Every menu's mnemonics are its own: each letter reaches one item; Alt+I, R
// opens the register window.
TEST_F(InForce, EachMnemonicReachesOneItem) {
  for (QAction* top : window().menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (menu == nullptr) continue;
    std::set<QChar> letters;
    for (QAction* action : menu->actions()) {
      const QString text = action->text();
      const int amp = text.indexOf(QLatin1Char('&'));
      if (amp < 0 || amp + 1 >= text.size()) continue;
      EXPECT_TRUE(letters.insert(text.at(amp + 1).toLower()).second)
          << top->text().toStdString() << ": " << text.toStdString();
    }
  }
  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ChooseFromMenu(Qt::Key_I, QStringLiteral("Register Window"));
  EXPECT_NE(DebugFrame(DebugWindowKind::kRegisters), nullptr);
}

// Every option dialog and the dump dialog: each label's mnemonic reaches its
// field (no label shows an ampersand), and Help, control id123, opens the
// dialog's page.
TEST_F(InForce, EveryDialogsLabelsAndHelpReachTheirTargets) {
  std::vector<u32> helped;
  const auto saved = OptionDialog::helpOpener;
  OptionDialog::helpOpener = [&helped](u32 context) { helped.push_back(context); };
  auto checkLabels = [](QWidget& dialog) {
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      const QString text = label->text();
      if (!label->isVisible() || !text.contains(QLatin1Char('&')) || text.contains(QStringLiteral("&&"))) continue;
      EXPECT_NE(label->buddy(), nullptr) << dialog.windowTitle().toStdString() << ": " << text.toStdString();
    }
  };
  const std::pair<const char*, int> options[] = {{"Editor", 90},   {"Compiler", 91},       {"Debugger", 92}, {"Memory", 94},
                                                 {"Reserve", 95},  {"Communications", 96}, {"Display", 97}};
  for (const auto& [item, command] : options) {
    SCOPED_TRACE(item);
    ModalSteps steps({[&](QWidget& dialog) {
      checkLabels(dialog);
      Click(dialog, "id123");
      PressKey(dialog, Qt::Key_Escape);
    }});
    ChooseFromMenu(Qt::Key_O, QString::fromLatin1(item));
    ASSERT_TRUE(steps.done());
  }
  EXPECT_EQ(helped.size(), std::size(options));
  EXPECT_EQ(std::set<u32>(helped.begin(), helped.end()).size(), std::size(options)) << "each dialog its own page";
  OptionDialog::helpOpener = saved;

  EditorFrame& frame = Open(Write("p.c", kProgram));
  Compile(frame);
  ModalSteps dump({[&](QWidget& dialog) {
    checkLabels(dialog);
    PressKey(dialog, Qt::Key_Escape);
  }});
  ChooseFromMenu(Qt::Key_I, QStringLiteral("Dump at"));
  ASSERT_TRUE(dump.done());
}

// Ticking Verify DSR changes its explanation and moves nothing below it.
TEST_F(InForce, TheDsrExplanationKeepsTheControlsBelowInPlace) {
  std::vector<int> before, after;
  std::string explained[2];
  ModalSteps steps({[&](QWidget& dialog) {
    auto* dsr = dialog.findChild<QCheckBox*>(QStringLiteral("verifyDsr"));
    auto* explanation = dialog.findChild<QLabel*>(QStringLiteral("dsrExplanation"));
    ASSERT_NE(dsr, nullptr);
    ASSERT_NE(explanation, nullptr);
    auto places = [&] {
      std::vector<int> ys;
      for (const char* name : {"usbSerial", "useTcp", "address", "tcpPort", "id123"})
        if (auto* w = dialog.findChild<QWidget*>(QLatin1String(name))) ys.push_back(w->mapTo(&dialog, QPoint(0, 0)).y());
      return ys;
    };
    before = places();
    explained[0] = explanation->text().toStdString();
    dsr->setFocus();
    QTest::keyClick(dsr, Qt::Key_Space);
    QApplication::processEvents();
    after = places();
    explained[1] = explanation->text().toStdString();
    QTest::keyClick(dsr, Qt::Key_Space);
    PressKey(dialog, Qt::Key_Escape);
  }});
  ChooseFromMenu(Qt::Key_O, QStringLiteral("Communications"));
  ASSERT_TRUE(steps.done());
  EXPECT_NE(explained[0], explained[1]);
  EXPECT_GE(before.size(), 2u);
  EXPECT_EQ(after, before);
}

}  // namespace

// Every option dialog of the Options menu with every control a person can
// touch, under the sanitizer build: by keys, each check box ticked and cleared
// twice (the fields it switches on and off following it), each spin stepped to
// both its ends, each choice taken, each text emptied and filled long, then
// cancelled (nothing changed) and, set once more, accepted (read back as set);
// by script answers, each check box and spin through its states with OK; then
// the options of the start put back, a compile and a run.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compcore/project/project.h"
#include "gui/optionmodels/display_options_model.h"
#include "gui/settings/settings_records.h"
#include "gui/shell/dialog_answer.h"
#include "gui/widgets/editor_window.h"
#include "tests/gui_shell/modal_steps.h"
#include "tests/gui_shell/restartable_desktop.h"

namespace {

// The Options menu's dialogs.
constexpr int kOptionDialogs[] = {90, 91, 92, 94, 95, 96, 97};

// A check box, a field it switches on and off, and the text the field must
// hold for the dialog to take the box ticked (none: it may stay empty).
struct SwitchedField {
  const char* check;
  const char* field;
  const char* needed;
};
constexpr SwitchedField kSwitchedFields[] = {
    {"useLibFile", "libFile", nullptr},
    {"useBiosFile", "biosFile", nullptr},
    {"enableBreakpoints", "maxBreakpoints", nullptr},
    {"enableWatches", "maxWatches", nullptr},
    {"useTcp", "address", "127.0.0.1"},
};

// Display's two choices pick the item shown; they are no setting.
bool IsSelector(const QWidget& w) {
  return w.objectName() == QLatin1String("window") || w.objectName() == QLatin1String("item");
}

// The fields of a dialog's description as NAME=VALUE pairs.
std::vector<std::pair<std::string, std::string>> FieldsOf(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (std::size_t at = text.find('\n') + 1; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at + 2, end - at - 2);
    const std::size_t equals = line.find('=');
    fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    at = end + 1;
  }
  return fields;
}
std::vector<std::pair<std::string, std::string>> FieldsOf(QDialog& dialog) { return FieldsOf(DescribeDialog(dialog)); }

template <class W>
std::vector<W*> Touchable(QDialog& dialog) {
  std::vector<W*> found;
  for (W* w : dialog.findChildren<W*>())
    if (w->isVisible() && w->isEnabled() && !w->objectName().isEmpty()) found.push_back(w);
  return found;
}

void FollowSwitches(QDialog& dialog, const QCheckBox& box) {
  for (const auto& [check, field, needed] : kSwitchedFields) {
    if (box.objectName() != QLatin1String(check)) continue;
    auto* switched = dialog.findChild<QWidget*>(QLatin1String(field));
    ASSERT_NE(switched, nullptr) << field;
    EXPECT_EQ(switched->isEnabled(), box.isChecked()) << field;
  }
}

// Steps a spin with a key until its value stays; the value it stays at.
int StepToEnd(QSpinBox& spin, Qt::Key key) {
  for (int i = 0; i < 10000; ++i) {
    const int before = spin.value();
    QTest::keyClick(&spin, key);
    if (spin.value() == before) return before;
  }
  ADD_FAILURE() << spin.objectName().toStdString() << " never reached its end";
  return spin.value();
}

// Every control through each of its states by keys.
void EveryStateByKeys(QDialog& dialog) {
  for (QCheckBox* box : Touchable<QCheckBox>(dialog)) {
    box->setFocus();
    for (int i = 0; i < 4; ++i) {
      const bool was = box->isChecked();
      QTest::keyClick(box, Qt::Key_Space);
      EXPECT_NE(box->isChecked(), was) << box->objectName().toStdString();
      FollowSwitches(dialog, *box);
    }
  }
  for (QSpinBox* spin : Touchable<QSpinBox>(dialog)) {
    spin->setFocus();
    const int low = StepToEnd(*spin, Qt::Key_PageDown);
    const int high = StepToEnd(*spin, Qt::Key_PageUp);
    EXPECT_LT(low, high) << spin->objectName().toStdString();
  }
  for (QComboBox* choice : Touchable<QComboBox>(dialog)) {
    if (choice->isEditable()) continue;
    choice->setFocus();
    for (int i = 0; i < choice->count(); ++i) QTest::keyClick(choice, Qt::Key_Down);
    EXPECT_EQ(choice->currentIndex(), choice->count() - 1) << choice->objectName().toStdString();
  }
  for (QLineEdit* text : Touchable<QLineEdit>(dialog)) {
    if (text->isReadOnly() || qobject_cast<QAbstractSpinBox*>(text->parentWidget()) != nullptr) continue;
    text->setFocus();
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_TRUE(text->text().isEmpty()) << text->objectName().toStdString();
    QTest::keyClicks(text, QString(300, QLatin1Char('7')));
    EXPECT_FALSE(text->text().isEmpty()) << text->objectName().toStdString();
  }
}

// Settings a person changes by keys, each to another state it can be
// accepted in: each check box once, each spin to its top, each choice on.
// How many controls it changed.
int ChangeByKeys(QDialog& dialog) {
  int changed = 0;
  for (QCheckBox* box : Touchable<QCheckBox>(dialog)) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    ++changed;
    for (const auto& [check, field, needed] : kSwitchedFields) {
      auto* text = dialog.findChild<QLineEdit*>(QLatin1String(field));
      if (box->objectName() != QLatin1String(check) || !box->isChecked() || needed == nullptr || text == nullptr ||
          !text->text().isEmpty())
        continue;
      text->setFocus();
      QTest::keyClicks(text, needed);
    }
  }
  for (QSpinBox* spin : Touchable<QSpinBox>(dialog)) {
    spin->setFocus();
    StepToEnd(*spin, Qt::Key_PageUp);
    ++changed;
  }
  for (QComboBox* choice : Touchable<QComboBox>(dialog)) {
    if (choice->isEditable() || IsSelector(*choice) || choice->count() < 2) continue;
    choice->setFocus();
    QTest::keyClick(choice, choice->currentIndex() + 1 < choice->count() ? Qt::Key_Down : Qt::Key_Up);
    ++changed;
  }
  return changed;
}

class OptionDialogSweep : public RestartableDesktop {
 protected:
  // A network address the settings keep while the network is off (a blank
  // one cannot be set again once another was): the options of the start can
  // then be put back as they were.
  void SetUp() override {
    Answer(96, {{"useTcp", "1"}, {"address", "127.0.0.1"}}, AnswerButton::kOk);
    Answer(96, {{"useTcp", "0"}}, AnswerButton::kOk);
  }
  // Opens the dialog from its menu entry and runs the step in it; the step
  // closes it.
  void InDialog(int command, const std::function<void(QDialog&)>& step) {
    bool ran = false;
    ModalSteps steps({[&](QWidget& modal) {
      auto* dialog = qobject_cast<QDialog*>(&modal);
      ASSERT_NE(dialog, nullptr);
      ran = true;
      step(*dialog);
      if (QApplication::activeModalWidget() == dialog) {
        ADD_FAILURE() << "the dialog stayed open: " << DescribeDialog(*dialog);
        dialog->reject();
      }
    }});
    window().action(command)->trigger();
    EXPECT_TRUE(ran) << command;
  }
  std::string Shown(int command) {
    std::string text;
    InDialog(command, [&](QDialog& dialog) {
      text = DescribeDialog(dialog);
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    return text;
  }
  // Answers the dialog as a script line does; its description before.
  std::string Answer(int command, std::vector<std::pair<std::string, std::string>> fields, AnswerButton button) {
    std::string text;
    InDialog(command, [&](QDialog& dialog) {
      text = DescribeDialog(dialog);
      EXPECT_EQ(AnswerDialog(dialog, fields, button), "") << text;
    });
    return text;
  }
};

TEST_F(OptionDialogSweep, EveryControlByKeysCancelledThenAccepted) {
  for (int command : kOptionDialogs) {
    SCOPED_TRACE(command);
    std::vector<std::pair<std::string, std::string>> start;
    InDialog(command, [&](QDialog& dialog) {
      start = FieldsOf(dialog);
      EveryStateByKeys(dialog);
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    const std::string opened = Shown(command);
    EXPECT_EQ(FieldsOf(opened), start) << "Cancel changed a setting";

    std::string set;
    int changed = 0;
    InDialog(command, [&](QDialog& dialog) {
      changed = ChangeByKeys(dialog);
      set = DescribeDialog(dialog);
      QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // Display's controls pick what its texts show: it has none to change here.
    EXPECT_EQ(changed > 0, command != 97);
    if (changed > 0) {
      EXPECT_NE(set, opened);
    }
    EXPECT_EQ(Shown(command), set) << "the settings did not read back as set";
    // The start's settings again, as a script answers.
    Answer(command, start, AnswerButton::kOk);
    EXPECT_EQ(Shown(command), opened);
  }
}

// A script's answers: every check box ticked and cleared twice and every spin
// at both its ends, each with OK and read back; texts empty and long with
// Cancel change nothing. Then the start's settings put back, a compile and a
// run on the simulated board.
TEST_F(OptionDialogSweep, EveryControlByScriptThenACompileAndARun) {
  std::map<int, std::vector<std::pair<std::string, std::string>>> start;
  for (int command : kOptionDialogs) {
    SCOPED_TRACE(command);
    std::vector<std::string> checks, texts;
    std::vector<std::pair<std::string, std::pair<int, int>>> spins;
    InDialog(command, [&](QDialog& dialog) {
      start[command] = FieldsOf(dialog);
      for (QCheckBox* box : Touchable<QCheckBox>(dialog)) checks.push_back(box->objectName().toStdString());
      for (QSpinBox* spin : dialog.findChildren<QSpinBox*>())
        spins.push_back({spin->objectName().toStdString(), {spin->minimum(), spin->maximum()}});
      for (QLineEdit* text : Touchable<QLineEdit>(dialog))
        if (!text->isReadOnly() && !text->objectName().startsWith(QLatin1String("qt_"))) texts.push_back(text->objectName().toStdString());
      dialog.reject();
    });
    for (const std::string& check : checks) {
      for (const char* value : {"1", "0", "1", "0"}) {
        std::vector<std::pair<std::string, std::string>> fields = {{check, value}};
        for (const auto& [box, field, needed] : kSwitchedFields)
          if (check == box && needed != nullptr) fields.emplace_back(field, needed);
        Answer(command, fields, AnswerButton::kOk);
        const std::string shown = Shown(command);
        EXPECT_NE(shown.find("  " + check + "=" + value + "\n"), std::string::npos) << check << "=" << value << "\n" << shown;
      }
    }
    for (const auto& [spin, range] : spins) {
      // Spins that a check box switches off take no value: switched on first.
      for (const auto& [check, field, needed] : kSwitchedFields)
        if (spin == field) Answer(command, {{check, "1"}}, AnswerButton::kOk);
      for (int value : {range.first, range.second}) {
        Answer(command, {{spin, std::to_string(value)}}, AnswerButton::kOk);
        const std::string shown = Shown(command);
        EXPECT_NE(shown.find("  " + spin + "=" + std::to_string(value) + "\n"), std::string::npos)
            << spin << "=" << value << "\n" << shown;
      }
    }
    const std::string before = Shown(command);
    for (const std::string& text : texts) {
      for (const std::string& value : {std::string(), std::string(300, 'x')}) Answer(command, {{text, value}}, AnswerButton::kCancel);
    }
    EXPECT_EQ(Shown(command), before);
    Answer(command, start[command], AnswerButton::kOk);
    EXPECT_EQ(FieldsOf(Shown(command)), start[command]);
  }

  // The options of the start compile and run a program.
  EditorFrame& frame = Open(Write("p.c", "int n;\nmain()\n{\n   n = 1;\n   n = 2;\n}\n"));
  Key(&frame.editor(), Qt::Key_F9);
  ASSERT_EQ(state(), DebugState::kStopped) << testing::PrintToString(desktop().debug().notices());
  Key(&frame.editor(), Qt::Key_F5);
  EXPECT_TRUE(QTest::qWaitFor([this] { return state() != DebugState::kRunning; }, 10000));
  const std::vector<std::string>& notices = desktop().debug().notices();
  ASSERT_EQ(notices.size(), 1u) << testing::PrintToString(notices);
  EXPECT_NE(notices.front().find("reached its end"), std::string::npos) << notices.front();
}

// Every option dialog by script: opened and closed with OK as it shows, it
// changes nothing in the settings, the project, the compiler's parameters or
// the look of the windows. The display dialog so for each window and item.
TEST_F(OptionDialogSweep, OkAsShownChangesNothing) {
  EditorFrame& frame = Open(Write("p.c", "int n;\nmain()\n{\n   n = 1;\n}\n"));
  const std::string settings = dir.path() + "/vek.reg";
  auto inForce = [&] {
    // Options/Save Options writes the settings (the windows' places with
    // them), File/Save Project the project whole.
    RunScript({"command 98", "command 204"});
    const PaneStyle& look = frame.editor().displayOptions();
    return ReadFile(settings) + "\n" + ReadFile(gProjectPath) + "\n" + look.font.toString().toStdString() + " " +
           std::to_string(look.font.pixelSize()) + " " + std::to_string(look.foreground.value_or(0)) + " " +
           std::to_string(look.background.value_or(0));
  };
  const std::string start = inForce();
  ASSERT_NE(start.find("Font Height"), std::string::npos) << start;
  for (int command : kOptionDialogs) {
    RunScript({"command " + std::to_string(command), "answer ok"});
    EXPECT_EQ(inForce(), start) << command;
  }
  for (int w = 0; w < static_cast<int>(DisplayWindowNames().size()); ++w) {
    for (const std::string& item : DisplayItemLabels(w)) {
      RunScript({"command 97", "answer window=\"" + DisplayWindowNames()[static_cast<std::size_t>(w)] + "\" item=\"" + item + "\" ok"});
      EXPECT_EQ(inForce(), start) << DisplayWindowNames()[static_cast<std::size_t>(w)] << " " << item;
    }
  }
}

// The display dialog's font and colour choosers by keys: opened on each item
// and left with Enter, then OK: nothing changes.
TEST_F(OptionDialogSweep, TheChoosersLeftAsTheyOpenChangeNothing) {
  // Every colour fixed, each another, so that each chooser opens on one.
  DisplayOptionsModel fixed;
  for (int w = 0; w < static_cast<int>(DisplayWindowNames().size()); ++w)
    for (int item = 1; item < static_cast<int>(DisplayItemLabels(w).size()); ++item)
      fixed.SetColour(w, item, static_cast<u32>(0x102030 + 0x010101 * (w * 10 + item)));
  fixed.Commit();
  EditorFrame& frame = Open(Write("p.c", "int n;\n"));
  const std::string settings = dir.path() + "/vek.reg";
  auto inForce = [&] {
    RunScript({"command 98"});
    const PaneStyle& look = frame.editor().displayOptions();
    return ReadFile(settings) + "\n" + look.font.toString().toStdString() + " " + std::to_string(look.font.pixelSize()) + " " +
           std::to_string(look.foreground.value_or(0));
  };
  const std::string start = inForce();
  for (int w = 0; w < static_cast<int>(DisplayWindowNames().size()); ++w) {
    for (int item = 0; item < static_cast<int>(DisplayItemLabels(w).size()); ++item) {
      SCOPED_TRACE(DisplayWindowNames()[static_cast<std::size_t>(w)] + " " + DisplayItemLabels(w)[static_cast<std::size_t>(item)]);
      std::string chooser;
      ModalSteps steps({[&](QWidget& dialog) {
                          for (const auto& [name, index] : {std::pair{"window", w}, std::pair{"item", item}}) {
                            auto* box = dialog.findChild<QComboBox*>(QLatin1String(name));
                            ASSERT_NE(box, nullptr);
                            box->setFocus();
                            while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
                          }
                          QTest::keyClick(&dialog, Qt::Key_H, Qt::AltModifier);
                        },
                        [&](QWidget& chosen) {
                          chooser = chosen.metaObject()->className();
                          PressKey(chosen, Qt::Key_Return);
                        },
                        [](QWidget& dialog) {
                          QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                        }});
      ChooseFromMenu(Qt::Key_O, QStringLiteral("Display"));
      ASSERT_TRUE(steps.done());
      EXPECT_EQ(chooser, item == 0 ? "QFontDialog" : "QColorDialog");
      EXPECT_EQ(inForce(), start);
    }
  }
}

// Each of the compiler options' Browse buttons says which field it fills.
TEST_F(OptionDialogSweep, EachBrowseButtonNamesItsField) {
  InDialog(91, [](QDialog& dialog) {
    for (const auto& [button, words] : {std::pair{"libFileBrowse", "library directory file"}, std::pair{"biosFileBrowse", "BIOS file"}}) {
      auto* browse = dialog.findChild<QPushButton*>(QLatin1String(button));
      ASSERT_NE(browse, nullptr) << button;
      EXPECT_TRUE(browse->text().contains(QLatin1String(words))) << browse->text().toStdString();
    }
    dialog.reject();
  });
}

}  // namespace

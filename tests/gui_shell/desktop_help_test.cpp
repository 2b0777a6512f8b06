// The Help menu's windows as a person meets them: the tip of the day at the
// desktop program's start (the dialog comes once the main window shows,
// steps on by its keys, and the tips file keeps the tip shown last), and the
// About box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <string>
#include <vector>

#include "gui/app/application.h"
#include "gui/app/desktop_startup.h"
#include "gui/optionmodels/tips_model.h"
#include "gui/shell/desktop.h"
#include "platform/ini_file.h"
#include "platform/scratch_folder.h"
#include "platform/settings_store.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/file_utils.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/gui_shell/modal_steps.h"

namespace {

// Every module at its start, the settings in the scratch folder.
struct FreshSettings {
  explicit FreshSettings(const std::string& folder) {
    ResetCompileSession();
    SetSettingsFilePath(folder + "/vek.reg");
  }
};

class DesktopHelpTest : public testing::Test {
 protected:
  ~DesktopHelpTest() override {
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  void Start(const std::string& startup) {
    const std::string tips =
        "[TipOfTheDay]\nPos=0\nMax=2\nStartup=" + startup + "\n[Tips]\n0=First^one\n1=Second^two\n2=Third^three\n";
    std::ofstream(dir.path() + "/vek.tip", std::ios::binary) << tips;
    desktop.start(DesktopCommandLine(), {dir.path() + "/", dir.path() + "/", dir.path()});
    desktop.mainWindow()->show();
  }
  int Pos() {
    IniFile file;
    file.Load(dir.path() + "/vek.tip");
    return file.GetInt("TipOfTheDay", "Pos", -1);
  }
  static std::string Title(QWidget& dialog) {
    auto* title = dialog.findChild<QLabel*>(QStringLiteral("title"));
    return title != nullptr ? title->text().toStdString() : "no title";
  }

  ScopedResourceModule module{OpenEnglishModule()};
  ScratchFolder dir;
  FreshSettings fresh{dir.path()};
  Application app;
  Desktop desktop{app};
};

// Startup=1: the tip after the one shown last comes at the start; Next Tip
// shows the next, Escape closes it, and the file keeps where it stopped.
TEST_F(DesktopHelpTest, TheTipComesAtTheStartAndStepsOnByKeys) {
  std::vector<std::string> titles;
  ModalSteps keys({[&titles](QWidget& dialog) {
                      titles.push_back(Title(dialog));
                      // Space on the Next Tip button, as after tabbing to it.
                      for (QPushButton* button : dialog.findChildren<QPushButton*>())
                        if (button->text() == QStringLiteral("&Next Tip")) QTest::keyClick(button, Qt::Key_Space);
                      titles.push_back(Title(dialog));
                      PressKey(dialog, Qt::Key_Escape);
                    }});
  Start("1");
  ASSERT_TRUE(QTest::qWaitFor([&keys] { return keys.done(); }, 5000));
  EXPECT_EQ(titles, (std::vector<std::string>{"Second", "Third"}));
  EXPECT_EQ(Pos(), 2);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Startup=0: no tip at the start, and the position stays.
TEST_F(DesktopHelpTest, NoTipWhenTheFileSaysNot) {
  Start("0");
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Pos(), 0);
}

// Help/About shows the title, the version and the legal notice; Enter
// closes it.
TEST_F(DesktopHelpTest, AboutNamesTheVersionAndTheNotice) {
  Start("0");
  ModalSteps enter({[](QWidget& box) { PressKey(box, Qt::Key_Return); }});
  desktop.mainWindow()->action(2009)->trigger();
  EXPECT_TRUE(enter.done());
  const std::string version = std::to_string(GetVersionMajor()) + "." + std::to_string(GetVersionMinor()) +
                              std::to_string(GetVersionRevision());
  EXPECT_EQ(enter.boxes, std::vector<std::string>{"About: " + ProgramTitle() + "\n" +
                                                  FormatString(64, LoadResString(kMsgAboutVersion), (" " + version).c_str()) +
                                                  "\n" + GetLegalNoticeText()});
  EXPECT_NE(enter.boxes.front().find(version), std::string::npos);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace

// The files of a load into a board as the desktop program's user meets
// them: what Compile (F9) leaves beside the source, the loaders the project
// names, and the page F1 opens.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/settings/settings_records.h"
#include "gui/shell/debug_desktop.h"
#include "gui/shell/qt_ui.h"
#include "gui/shell/option_commands.h"
#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "tests/gui_shell/desktop_fixture.h"

namespace {

namespace fs = std::filesystem;

// The message boxes a command opens: each one's text, answered OK.
class Boxes {
 public:
  Boxes() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      texts.push_back(box->text().toStdString());
      box->accept();
    });
    timer_.start(10);
  }
  std::vector<std::string> texts;

 private:
  QTimer timer_;
};

class DesktopBoardFilesTest : public DesktopTest {
 protected:
  // F9 in the file's editor, as a person presses it: the editor opened and
  // clicked into first.
  void CompileWithF9(const std::string& file) {
    ASSERT_NE(desktop.openEditor(file), nullptr);
    EditorWindow& editor = desktop.currentEditor()->editor();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.cellCentre(1, 1));
    QTest::keyClick(&editor, Qt::Key_F9);
  }
  // Ends what F9 began: the session, then the editor.
  void EndSessionAndEditor() {
    if (app.state().debug != DebugState::kIdle) window().action(30)->trigger();
    desktop.currentEditor()->close();
    Settle();
  }
  // Opens the project through File/Open Project.
  void OpenProject(const std::string& project) {
    DialogAnswerer open({{"file", project}}, AnswerButton::kOk);
    window().action(201)->trigger();
    ASSERT_TRUE(open.answered());
  }
};

// The program's map and debug-point dump are left beside its source, from a
// build that fails as from one that loads; the BIOS's are not written
// beside the installed BIOS.
TEST_F(DesktopBoardFilesTest, F9LeavesTheMapAndDebugPointsBesideTheSource) {
  struct Case {
    const char* name;
    const char* text;
    DebugState after;
  } const cases[] = {{"bad", "main()\n{\n   x = ;\n}\n", DebugState::kIdle},
                     // Last: a good build closes the failed one's message window.
                     {"good", "int total;\nmain()\n{\n   total = 3;\n}\n", DebugState::kStopped}};
  QtUi ui;
  SetUi(&ui);
  for (const Case& c : cases) {
    const std::string file = Write(std::string(c.name) + ".c", c.text);
    Boxes boxes;
    CompileWithF9(file);
    EXPECT_EQ(app.state().debug, c.after) << c.name << " " << testing::PrintToString(boxes.texts);
    const std::string map = Read(dir.path() + "/" + c.name + ".map");
    EXPECT_NE(map.find("// Function mapping and source reference."), std::string::npos) << c.name;
    // The program's own map: its functions come from its source.
    EXPECT_NE(map.find("/" + std::string(c.name) + ".c "), std::string::npos) << map;
    EXPECT_TRUE(fs::is_regular_file(dir.path() + "/" + c.name + ".brk")) << c.name;
    EndSessionAndEditor();
  }
  EXPECT_FALSE(fs::exists(ProgramDirectory() + "bios/QuendleBios.map"));
  SetUi(nullptr);
}

// No output of a compile replaces the file compiled, whatever its name:
// Compile to File (Ctrl+F9) of a source named as its own map, dump, listing,
// image or HEX file says so in a box naming the file twice, and Compile (F9)
// of one named as its map or dump (a load leaves them beside the source)
// starts nothing; the file keeps its text and its editor stays unmodified. A
// FIFO where the dump goes stops the compile at once, said in the status bar.
TEST_F(DesktopBoardFilesTest, NoOutputOfACompileReplacesTheFileCompiled) {
  const std::string text = "int total;\nmain()\n{\n   total = 3;\n}\n";
  struct Case {
    std::string name;
    Qt::KeyboardModifiers keys;  // with F9
  };
  std::vector<Case> cases;
  for (const char* ext : {"map", "brk", "rom", "BIN", "HEX"})
    cases.push_back({std::string("named.") + ext, Qt::ControlModifier});
  for (const char* ext : {"map", "brk"}) cases.push_back({std::string("loaded.") + ext, Qt::NoModifier});
  QtUi ui;
  SetUi(&ui);
  // The file's editor opened and clicked into, then F9 with the modifiers.
  auto press = [this](const std::string& file, Qt::KeyboardModifiers keys) {
    ASSERT_NE(desktop.openEditor(file), nullptr);
    EditorWindow& editor = desktop.currentEditor()->editor();
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.cellCentre(1, 1));
    QTest::keyClick(&editor, Qt::Key_F9, keys);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Write(c.name, text);
    Boxes boxes;
    press(file, c.keys);
    const std::string said = "The file " + file + " was not written: it would replace " + file;
    if (c.keys == Qt::ControlModifier) {
      EXPECT_TRUE(std::any_of(boxes.texts.begin(), boxes.texts.end(),
                              [&](const std::string& box) { return box.starts_with(said); }))
          << testing::PrintToString(boxes.texts);
    }
    EXPECT_EQ(app.state().debug, DebugState::kIdle);
    EXPECT_EQ(Read(file), text);
    EXPECT_FALSE(desktop.currentEditor()->editor().editor().edit().buffer().IsModified());
    EndSessionAndEditor();
  }
  const std::string fifoSource = Write("piped.c", text);
  ASSERT_EQ(::mkfifo((dir.path() + "/piped.brk").c_str(), 0600), 0);
  Boxes boxes;
  press(fifoSource, Qt::ControlModifier);
  // The compile stops at once and says why in the status bar.
  EXPECT_EQ(Status(StatusField::kMessage), "The debug-point file cannot be created in " + dir.path() + ".");
  EXPECT_EQ(app.state().debug, DebugState::kIdle);
  EndSessionAndEditor();
  SetUi(nullptr);
}

// The project's Cold Loader File and Pilot BIOS File are the loaders sent
// at every load: one that is missing stops the load with a box naming it,
// whatever the settings name; a project that keeps its defaults leaves the
// settings' loaders in force.
TEST_F(DesktopBoardFilesTest, TheProjectsLoadersAreSent) {
  const std::string missing = dir.path() + "/loaders/missing.bin";
  const std::string ownCold = dir.path() + "/loaders/cold.bin";
  fs::create_directories(dir.path() + "/loaders");
  fs::copy_file(ProgramDirectory() + "bios/coldload.bin", ownCold);
  const std::string file = Write("p.c", "main()\n{\n}\n");
  struct Case {
    const char* what;
    std::string coldLoaderFile, pilotBiosFile;  // the project's keys; empty: left out
    std::string settingsColdloader;             // the settings' Coldloader; empty: its default
    bool starts;                                // else a box names missing
  } const cases[] = {
      {"the project's missing cold loader", missing, "", "", false},
      {"the project's missing pilot BIOS", "", missing, "", false},
      {"the project's defaults, the settings' missing cold loader", "bios\\coldload.bin", "bios/pilot.bin", missing,
       false},
      {"the project's own cold loader over the settings' missing one", ownCold, "", missing, true},
  };
  QtUi ui;
  SetUi(&ui);
  int n = 0;
  for (const Case& c : cases) {
    std::string text = "[Quillon Files]\n";
    if (!c.coldLoaderFile.empty()) text += "Cold Loader File=" + c.coldLoaderFile + "\n";
    if (!c.pilotBiosFile.empty()) text += "Pilot BIOS File=" + c.pilotBiosFile + "\n";
    OpenProject(Write("loaders" + std::to_string(++n) + ".vkp", text));
    const FileLocationSettings saved = gFileLocationSettings;
    if (!c.settingsColdloader.empty())
      std::snprintf(gFileLocationSettings.coldloader, sizeof gFileLocationSettings.coldloader, "%s",
                    c.settingsColdloader.c_str());
    Boxes boxes;
    CompileWithF9(file);
    gFileLocationSettings = saved;
    if (c.starts) {
      EXPECT_EQ(app.state().debug, DebugState::kStopped) << c.what << " " << testing::PrintToString(boxes.texts);
      EXPECT_TRUE(boxes.texts.empty()) << c.what << " " << testing::PrintToString(boxes.texts);
    } else {
      EXPECT_EQ(app.state().debug, DebugState::kIdle) << c.what;
      ASSERT_EQ(boxes.texts.size(), 1u) << c.what << " " << testing::PrintToString(boxes.texts);
      EXPECT_NE(boxes.texts.front().find(missing), std::string::npos) << c.what << ": " << boxes.texts.front();
    }
    EndSessionAndEditor();
  }
  SetUi(nullptr);
}

// F1 opens the page that describes where the focus is: the editor's page
// from an editor (the key, or Help/Help from the menu with the editor
// focused), the guide's first page with no editor.
TEST_F(DesktopBoardFilesTest, F1InAnEditorOpensTheEditorsPage) {
  std::vector<QUrl> opened;
  const std::function<bool(const QUrl&)> saved = gOpenUrl;
  gOpenUrl = [&opened](const QUrl& url) {
    opened.push_back(url);
    return true;
  };
  std::snprintf(gPersonalitySettings.helpFile, sizeof gPersonalitySettings.helpFile, "%s",
                (dir.path() + "/vek.hlp").c_str());
  fs::create_directories(dir.path() + "/docs");
  const QUrl editorPage = QUrl::fromLocalFile(QString::fromStdString(Write("docs/desktop.html", "<html></html>")));
  const QUrl firstPage = QUrl::fromLocalFile(QString::fromStdString(Write("docs/index.html", "<html></html>")));

  window().action(123)->trigger();  // nothing open
  ASSERT_NE(desktop.openEditor(Write("h.c", "main()\n{\n}\n")), nullptr);
  EditorWindow& editor = desktop.currentEditor()->editor();
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, editor.cellCentre(1, 1));
  ASSERT_EQ(QApplication::focusWidget(), &editor);
  QTest::keyClick(&editor, Qt::Key_F1);
  window().action(123)->trigger();
  EXPECT_EQ(opened, (std::vector<QUrl>{firstPage, editorPage, editorPage}));
  gOpenUrl = saved;
}

}  // namespace

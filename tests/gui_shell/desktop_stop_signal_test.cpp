// The end a stop signal asks for (SIGINT, SIGTERM, SIGHUP to the program,
// with or without a script): the main window closes as its close does with
// nobody to answer, so the project keeps its open editors for the next start,
// and the text typed and not saved is named, never dropped without a word.
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/shell/stop_signal_close.h"
#include "tests/gui_shell/restartable_desktop.h"

namespace {

using DesktopStopSignal = RestartableDesktop;

std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST_F(DesktopStopSignal, ClosesAsACloseDoesAndNamesTheUnsavedEdit) {
  const std::string edited = Write("edited.c", "int x;\n");
  const std::string kept = Write("kept.c", "int y;\n");
  Open(kept);
  EditorFrame& frame = Open(edited);
  Activate();
  QTest::keyClicks(&frame.editor(), "abc");
  ASSERT_TRUE(frame.modified());

  std::FILE* report = std::tmpfile();
  ASSERT_NE(report, nullptr);
  bool done = false;
  CloseForStopSignal(desktop(), &window(), report, [&done] { done = true; });
  ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 5000));
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(boxes.boxes.empty()) << "nothing is asked";
  const std::string said = ReadAll(report);
  std::fclose(report);
  EXPECT_EQ(said, "vek: " + edited + ": changes not saved\n");
  std::ifstream in(edited, std::ios::binary);
  std::stringstream onDisk;
  onDisk << in.rdbuf();
  EXPECT_EQ(onDisk.str(), "int x;\n");
  End();

  // The next start brings both editors back, the edited one as it is on disk.
  Start();
  std::vector<std::string> reopened;
  for (EditorFrame* f : desktop().editorFrames()) reopened.push_back(f->fileName());
  EXPECT_NE(std::find(reopened.begin(), reopened.end(), edited), reopened.end());
  EXPECT_NE(std::find(reopened.begin(), reopened.end(), kept), reopened.end());
  for (EditorFrame* f : desktop().editorFrames()) EXPECT_FALSE(f->modified()) << f->fileName();
}

}  // namespace

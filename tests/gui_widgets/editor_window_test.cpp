/*
 * Tests the editor window from key events down to the text buffer, the clipboard, the saved file
 * and the painted pixels. Each test but the last opens a file from the fixture's directory through
 * Open, which shows and focuses the window. Steps that would wait for a user, such as message
 * boxes, the file dialog and the help page, are overridden in AnsweredEditor, which records what
 * was asked and returns prepared answers. Tests that alter global settings put guards around them
 * first.
 */
#include "gui/widgets/editor_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/panes/mark_colours.h"
#include "gui/settings/app_settings.h"
#include "support/scoped_value.h"
#include "tests/gui_editor/edit_fixture.h"
#include "tests/gui_widgets/qt_environment.h"

namespace {

// Lines and bytes count from 0 here, while the screen cells given to CellBackground count from 1.
i32 P(int line, int byte) { return PackPosition(line, byte); }

// An editor window whose modal steps are answered by the test.
class AnsweredEditor : public EditorWindow {
 public:
  using EditorWindow::EditorWindow;
  // Used up from the front, one for each box. Once the list is empty every further box is answered
  // with Cancel, so a test that expects more questions must supply more answers.
  std::vector<QMessageBox::StandardButton> answers;
  std::vector<QString> boxTexts;
  QString saveName;  // empty: the file dialog is cancelled
  bool dialogSaves = false;
  std::vector<QUrl> helpPages;

 protected:
  bool openHelpPage(const QUrl& page) override {
    helpPages.push_back(page);
    return true;
  }
  // The box is never executed, so no nested event loop runs; its text is kept before the answer is
  // chosen, which records unanswered boxes too.
  int runMessageBox(QMessageBox& box) override {
    boxTexts.push_back(box.text());
    if (answers.empty()) return QMessageBox::Cancel;
    QMessageBox::StandardButton a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  int runFileDialog(QFileDialog& dialog) override {
    // Noted before the cancel check, so that a test of a cancelled dialog can still see which kind
    // it was.
    dialogSaves = dialog.acceptMode() == QFileDialog::AcceptSave;
    if (saveName.isEmpty()) return QDialog::Rejected;
    dialog.selectFile(saveName);
    return QDialog::Accepted;
  }
};

class EditorWindowTest : public EditorTest {
 protected:
  // The file is written in binary mode so that its line ends reach the editor unchanged. The path
  // stays in the fixture, because tests compare the file on disk with the buffer later. The caller
  // owns the window and must keep it alive while it uses the editor.
  std::unique_ptr<AnsweredEditor> Open(const std::string& text) {
    path = dir.path() + "/main.c";
    std::ofstream(path, std::ios::binary) << text;
    auto window = std::make_unique<AnsweredEditor>(EditorPaneModel::Open(path));
    window->applyDisplayOptions([] {
      PaneStyle style;
      style.font = TestPaneFont();
      return style;
    }());
    window->resize(400, 300);
    window->show();
    QApplication::setActiveWindow(window.get());
    window->setFocus(Qt::OtherFocusReason);
    return window;
  }
  static std::string FileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string path;
};

TEST_F(EditorWindowTest, TypingEnterBackspaceAndOverwriteGoToTheBuffer) {
  auto w = Open("int x;\n");
  EXPECT_EQ(w->viewport()->cursor().shape(), Qt::IBeamCursor);
  w->editor().SetCaretPosition(P(0, 6));
  QTest::keyClicks(w.get(), " y");
  QTest::keyClick(w.get(), Qt::Key_Backspace);
  QTest::keyClick(w.get(), Qt::Key_Return);
  // The event is built by hand to carry the text U+00E9 without a matching key code; the buffer
  // must then hold the single byte E9, not the two bytes of its UTF-8 form.
  QKeyEvent latin1(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0xE9)));
  QApplication::sendEvent(w.get(), &latin1);  // kept as one byte
  // The blank that Enter ended went with the trailing blanks.
  EXPECT_EQ(TextOf(w->editor().edit().buffer()), "int x;\n\xe9\n");

  std::vector<bool> modes;
  w->onInsertModeChanged = [&](bool insert) { modes.push_back(insert); };
  int insertWidth = w->caretRect().width();
  QTest::keyClick(w.get(), Qt::Key_Insert);
  ASSERT_EQ(modes.size(), 1);
  EXPECT_FALSE(modes.front());
  EXPECT_GT(w->caretRect().width(), insertWidth);  // a block caret
  w->editor().SetCaretPosition(P(0, 0));
  // Overwriting replaces the four bytes "int " with "long" and leaves "x;" behind them, giving
  // "longx;". Delete then removes the x under the caret.
  QTest::keyClicks(w.get(), "long");
  EXPECT_EQ(w->editor().edit().buffer().LineText(0), "longx;");
  QTest::keyClick(w.get(), Qt::Key_Delete);
  EXPECT_EQ(w->editor().edit().buffer().LineText(0), "long;");
}

TEST_F(EditorWindowTest, CutAndPasteGoThroughTheClipboardAsLatin1) {
  auto w = Open("alpha\nbeta\n");
  // The selection runs from the h of "alpha" to just before the t of "beta". The clipboard gets it
  // with CR LF between the lines, while the buffer joins the remaining "alp" and "ta" into one
  // line.
  w->editor().SetSelection(P(0, 3), P(1, 2));
  QTest::keyClick(w.get(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ha\r\nbe"));
  EXPECT_EQ(TextOf(w->editor().edit().buffer()), "alpta\n");
  QGuiApplication::clipboard()->setText(QString::fromLatin1("\xe4x\ny"));
  QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(TextOf(w->editor().edit().buffer()), "alp\xe4x\nyta\n");
  // One undo takes back the whole paste, both of its lines, and not just the last character.
  QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(TextOf(w->editor().edit().buffer()), "alpta\n");
}

TEST_F(EditorWindowTest, SaveAsTakesTheFileDialogsNameAndCancelLeavesAll) {
  auto w = Open("a\n");
  QTest::keyClicks(w.get(), "b");
  // saveName is still empty, so the dialog is rejected. The typed b must stay in the buffer as an
  // unsaved change.
  EXPECT_FALSE(w->saveAs());  // cancelled
  EXPECT_TRUE(w->dialogSaves);
  EXPECT_TRUE(w->editor().edit().buffer().IsModified());

  std::string other = dir.path() + "/copy.c";
  w->saveName = QString::fromLocal8Bit(other.c_str());
  EXPECT_TRUE(w->saveAs());
  EXPECT_EQ(FileText(other), "ba\n");
  // The first file keeps its old text: the edit goes only to the new name, and the buffer counts
  // as unmodified after that.
  EXPECT_EQ(FileText(path), "a\n");
  EXPECT_FALSE(w->editor().edit().buffer().IsModified());
}

TEST_F(EditorWindowTest, ReplaceAsksInMessageBoxesOverTheWindow) {
  auto w = Open("ab ab ab\n");
  // One answer for each "ab": the first and third are replaced and the second is skipped, so three
  // boxes appear but the result counts 2.
  w->answers = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes};
  ReplaceRequest request{"ab", "Q", true, false, false};
  EXPECT_EQ(w->editor().Replace(request), 2);
  EXPECT_EQ(w->boxTexts.size(), 3u);
  EXPECT_EQ(w->editor().edit().buffer().LineText(0), "Q ab Q");
  // The questions must come through the window's own boxes and leave the fixture's list empty.
  EXPECT_TRUE(ui.boxes.empty());
}

// F1 opens the editor's page of the help file; without the page it beeps.
TEST_F(EditorWindowTest, F1OpensTheEditorsHelpPage) {
  auto w = Open("x\n");
  std::string helpFile = dir / "vek.hlp";
  // Restores the global path in its destructor, so it also runs when an ASSERT leaves the test
  // early. The whole array is copied, not just the string up to its terminator.
  struct SavedHelpFile {
    SavedHelpFile() { std::memcpy(saved, gPersonalitySettings.helpFile, sizeof saved); }
    ~SavedHelpFile() { std::memcpy(gPersonalitySettings.helpFile, saved, sizeof saved); }
    char saved[kSettingsPathSize];
  } restore;
  std::snprintf(gPersonalitySettings.helpFile, kSettingsPathSize, "%s", helpFile.c_str());

  // No docs directory exists yet beside the help file, so the first F1 must beep and open nothing.
  // After the page is written the same key opens it, and the beep count stays where it was.
  int beeps = w->beepCount();
  QTest::keyClick(w.get(), Qt::Key_F1);
  EXPECT_TRUE(w->helpPages.empty());
  EXPECT_EQ(w->beepCount(), beeps + 1);

  std::filesystem::create_directory(dir / "docs");
  WriteBytes(dir / "docs/desktop.html", "<p>editor</p>");
  QTest::keyClick(w.get(), Qt::Key_F1);
  ASSERT_EQ(w->helpPages.size(), 1u);
  EXPECT_EQ(w->helpPages[0], QUrl::fromLocalFile(QString::fromStdString(dir / "docs/desktop.html")));
  EXPECT_EQ(w->beepCount(), beeps + 1);
  EXPECT_EQ(TextOf(w->editor().edit().buffer()), "x\n");
}

TEST_F(EditorWindowTest, DebugAccessRefusesTypingAndPaintsTheMarks) {
  auto w = Open("one\ntwo\nthree\n");
  w->setAccessMode(EditorAccess::kDebugReadOnly);
  QTest::keyClicks(w.get(), "zz");
  // Each refused key beeps on its own, hence 2 for "zz".
  EXPECT_EQ(w->beepCount(), 2);
  EXPECT_EQ(w->editor().edit().buffer().LineText(0), "one");
  w->editor().SetExecutionLine(1);
  QImage image = GrabPane(*w);
  EXPECT_EQ(CellBackground(*w, image, 2, 2), ToQColor(gExecCursorColors.background));
  EXPECT_NE(CellBackground(*w, image, 1, 2), ToQColor(gExecCursorColors.background));
}

TEST_F(EditorWindowTest, TheLookComesFromTheStoredDisplayOptionsOfItsAccessMode) {
  path = dir.path() + "/look.c";
  std::ofstream(path, std::ios::binary) << "x\n";
  ScopedValue editorLook(gDisplaySettings.editor, gDisplaySettings.editor);
  ScopedValue debugLook(gDisplaySettings.debugEditor, gDisplaySettings.debugEditor);
  // The first number of a pair tells whether its colour is used: with 0 the colour applies, with
  // 1, as for selectionBg below, the option stays without a value.
  gDisplaySettings.editor.foreground = {0, 0x000080};
  gDisplaySettings.editor.background = {0, 0x00FFFF};
  gDisplaySettings.debugEditor.background = {0, 0x0000FF};
  gDisplaySettings.debugEditor.selectionBg = {1, 0};
  // A negative height is a size in pixels, so -15 becomes a font of 15 pixels.
  gDisplaySettings.editor.font.height = -15;
  // Built directly and not with Open, since Open applies display options of its own and would hide
  // the stored ones. The settings are changed before this point so that the window starts with
  // them.
  AnsweredEditor w(EditorPaneModel::Open(path));
  EXPECT_EQ(w.displayOptions().background, std::optional<Colour>(0x00FFFF));
  EXPECT_EQ(w.displayOptions().foreground, std::optional<Colour>(0x000080));
  EXPECT_EQ(w.displayOptions().font.pixelSize(), 15);
  w.setAccessMode(EditorAccess::kDebugReadOnly);
  EXPECT_EQ(w.displayOptions().background, std::optional<Colour>(0x0000FF));
  EXPECT_EQ(w.displayOptions().foreground, std::optional<Colour>(0x000080));  // the editor's
  EXPECT_FALSE(w.displayOptions().selectionBackground.has_value());
  EXPECT_EQ(w.model().background_colour(), 0x0000FFu);
}

}  // namespace

// The editing model: the replace primitive and its limits, typing with
// indentation and trailing blanks, Backspace and Delete at line joins,
// overwrite mode, undo grouping (also after a save) and the ranges undo
// tells, cut and paste, search, replace, Save As.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/settings/settings_tables.h"
#include "support/scoped_value.h"
#include "tests/gui_editor/edit_fixture.h"

namespace {

// Gives each test an editor set, a clipboard and a beep counter that its models share, with
// automatic indentation and the removal of trailing blanks switched on. The models hold pointers
// into this fixture, so they must not outlive it; as locals of a test body they go first.
class EditModelTest : public EditorTest {
 protected:
  // A model over a file holding text.
  std::unique_ptr<EditModel> Over(const std::string& text, const std::string& name = "t.c") {
    // The file must be on disk before the buffer is made over it. Two models made in one test need
    // different names, or the second write replaces the first one's file.
    WriteBytes(dir / name, text);
    auto model = std::make_unique<EditModel>(std::make_shared<cBufFile>(dir / name, false), &files);
    model->SetClipboard(&clipboard);
    model->onBeep = [this] { ++beeps; };
    return model;
  }
  // Sends the characters one by one as key input, with LF turned into 13, the Enter key. The cast
  // keeps bytes above 127 from becoming negative codes.
  void Type(EditModel& model, const std::string& keys) {
    for (char c : keys) model.OnChar(c == '\n' ? 13 : static_cast<unsigned char>(c));
  }
  // Undoes until nothing is left and returns the number of steps. It changes the model: afterwards
  // the buffer holds the oldest text the history reaches, which the callers then check.
  int UndoSteps(EditModel& model) {
    int steps = 0;
    while (model.Undo()) ++steps;
    return steps;
  }

  // Models made over this one set can find each other's open buffers, which the Save As tests rely
  // on.
  EditorSet files;
  MemoryClipboard clipboard;
  int beeps = 0;
  // Both settings are globals; the scoped values put the former ones back when the test ends, so
  // that no test depends on the one before it.
  ScopedValue<i16> indent_{gEditorSettings.autoIndent, 1};
  ScopedValue<i16> trailing_{gEditorSettings.removeTrailingWhitespace, 1};
};

// The caret stands between y and z and the insertion goes in before y. The caret must stay between
// the same two characters, which are now on the second line, at column 2. The returned position is
// the end of the inserted text, just after b.
TEST_F(EditModelTest, MultiLineInsertKeepsTheCaretBetweenItsBytes) {
  auto m = Over("xyz");
  m->SetCaretPosition(PackPosition(0, 2));
  m->SetUndoMarker(m->caret());
  EXPECT_EQ(m->ReplaceRange(PackPosition(0, 1), PackPosition(0, 1), "a\r\nb"), PackPosition(1, 1));
  EXPECT_EQ(TextOf(m->buffer()), "xa\nbyz");
  EXPECT_EQ(m->caret(), PackPosition(1, 2));
}

// Covers deletion across lines, replacement, mixed line ends and the limit of 512 characters a
// line. A lone CR ends a line and LF CR counts as one end. With 511 characters present, y is the
// 512th and z starts a new line. In the last case 501 + 20 = 521 characters, so the final 9 move
// to the next line while the returned position stays at column 320, right after the inserted text.
TEST_F(EditModelTest, ReplaceRangeCases) {
  struct Case {
    std::string text;
    i32 from, to;
    std::string insert;
    std::string want;
    i32 result;
  } cases[] = {
      {"l0\nl1\nabcdef\nl3\nghijkl\nl5", PackPosition(2, 3), PackPosition(4, 2), "", "l0\nl1\nabcijkl\nl5", PackPosition(2, 3)},
      {"abc", PackPosition(0, 1), PackPosition(0, 2), "XY", "aXYc", PackPosition(0, 3)},
      {"abc", PackPosition(0, 3), PackPosition(0, 3), "1\n\n2", "abc1\n\n2", PackPosition(2, 1)},
      {"abc", PackPosition(0, 1), PackPosition(0, 1), "p\rq\n\rr", "ap\nq\nrbc", PackPosition(2, 1)},
      {std::string(511, 'x'), PackPosition(0, 511), PackPosition(0, 511), "yz", std::string(511, 'x') + "y\nz", PackPosition(1, 1)},
      {std::string(300, 'a') + "|" + std::string(200, 'b'), PackPosition(0, 300), PackPosition(0, 300), std::string(20, 'c'),
       std::string(300, 'a') + std::string(20, 'c') + "|" + std::string(191, 'b') + "\n" + std::string(9, 'b'),
       PackPosition(0, 320)},
  };
  for (const Case& c : cases) {
    auto m = Over(c.text);
    m->SetUndoMarker(m->caret());
    EXPECT_EQ(m->ReplaceRange(c.from, c.to, c.insert), c.result) << c.want;
    EXPECT_EQ(TextOf(m->buffer()), c.want);
    // However many lines an edit touched or split, one Undo takes it back.
    EXPECT_TRUE(m->Undo());
    EXPECT_EQ(TextOf(m->buffer()), c.text);
  }
}

TEST_F(EditModelTest, EditsPastTenThousandLinesAreRefused) {
  std::string text;
  for (int i = 0; i < 9998; ++i) text += "l\n";
  // 9998 line ends leave an empty line after the last one, which counts too.
  auto m = Over(text);  // 9999 lines
  // Two more line ends would make 10001 lines. The edit is refused as a whole: it returns the
  // start position, shows one message and leaves the buffer unmodified.
  EXPECT_EQ(m->ReplaceRange(0, 0, "a\nb\nc"), 0);
  EXPECT_EQ(m->LineCount(), 9999);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "too many lines");
  EXPECT_EQ(ui.boxes[0].caption, "");
  EXPECT_FALSE(m->buffer().IsModified());
  // One more line end makes exactly 10000, which is still allowed.
  m->ReplaceRange(0, 0, "a\n");
  EXPECT_EQ(m->LineCount(), 10000);
}

// Enter copies the indentation and strips blanks left at the end of the line it splits. With the
// caret inside the indentation, the first two blanks go from the old line and the new one still
// has four. On a blank line the indentation comes from the nearest line above with text, here the
// tab before "if"; with no such line there is none.
TEST_F(EditModelTest, EnterIndentsAndRemovesTrailingBlanks) {
  struct Case {
    std::string text;
    i32 caret;
    std::string want;
    i32 caretAfter;
  } cases[] = {
      {"    x", PackPosition(0, 5), "    x\n    ", PackPosition(1, 4)},
      {"    x", PackPosition(0, 2), "\n    x", PackPosition(1, 2)},
      {"a = 1;   ", PackPosition(0, 9), "a = 1;\n", PackPosition(1, 0)},
      {"\tif\n\n  \nz", PackPosition(2, 2), "\tif\n\n\n\t\nz", PackPosition(3, 1)},
      {"  \nz", PackPosition(0, 2), "\n\nz", PackPosition(1, 0)},
  };
  for (const Case& c : cases) {
    auto m = Over(c.text);
    m->SetCaretPosition(c.caret);
    m->OnChar(13);
    EXPECT_EQ(TextOf(m->buffer()), c.want) << c.text;
    EXPECT_EQ(m->caret(), c.caretAfter) << c.text;
  }
  // These override the fixture's values until the test ends. With both off, the blanks after a
  // stay and the new line starts at column 0.
  ScopedValue<i16> noIndent(gEditorSettings.autoIndent, 0);
  ScopedValue<i16> keepBlanks(gEditorSettings.removeTrailingWhitespace, 0);
  auto m = Over("  a  ");
  m->SetCaretPosition(PackPosition(0, 5));
  m->OnChar(13);
  EXPECT_EQ(TextOf(m->buffer()), "  a  \n");
}

// A join is allowed up to 512 characters: 300 + 212 fits exactly, 300 + 213 is one too many and
// both lines stay.
TEST_F(EditModelTest, BackspaceAndDeleteJoinOnlyWhatFits) {
  struct Case {
    int previous, current;
    bool joins;
  } cases[] = {{300, 212, true}, {300, 213, false}};
  for (const Case& c : cases) {
    auto m = Over(std::string(static_cast<std::size_t>(c.previous), 'p') + "\n" + std::string(static_cast<std::size_t>(c.current), 'c'));
    m->SetCaretPosition(PackPosition(1, 0));
    m->OnChar(8);
    EXPECT_EQ(m->LineCount(), c.joins ? 1 : 2);
    // Even when the join is refused, Backspace moves the caret to the end of the line above.
    EXPECT_EQ(m->caret(), PackPosition(0, c.previous));
    auto d = Over(std::string(static_cast<std::size_t>(c.previous), 'p') + "\n" + std::string(static_cast<std::size_t>(c.current), 'c'));
    d->SetCaretPosition(PackPosition(0, c.previous));
    d->KeyDelete();
    EXPECT_EQ(d->LineCount(), c.joins ? 1 : 2);
    // A refused Delete likewise steps over the line end, to the start of the next line.
    EXPECT_EQ(d->caret(), c.joins ? PackPosition(0, c.previous) : PackPosition(1, 0));
  }
}

TEST_F(EditModelTest, OverwriteMode) {
  auto m = Over("abc\ndef");
  m->SetOverwrite(true);
  m->SetCaretPosition(PackPosition(0, 1));
  // X and Y replace b and c. Z and W then lengthen the line, because overwriting stops at the line
  // end and does not eat into the next line.
  Type(*m, "XYZW");
  EXPECT_EQ(TextOf(m->buffer()), "aXYZW\ndef");
  m->OnChar(8);  // only moves
  EXPECT_EQ(m->caret(), PackPosition(0, 4));
  EXPECT_EQ(TextOf(m->buffer()), "aXYZW\ndef");
  m->OnChar(13);  // not the last line: to the next line's start
  EXPECT_EQ(m->caret(), PackPosition(1, 0));
  EXPECT_EQ(m->LineCount(), 2);
  m->SetCaretPosition(PackPosition(1, 3));
  m->OnChar(13);  // end of the last line: a new line
  EXPECT_EQ(TextOf(m->buffer()), "aXYZW\ndef\n");
}

// Typing that goes on without a break is one step, even over two calls of Type. Moving the caret,
// changing from typing to Backspace, or an Enter within the typing begins another.
TEST_F(EditModelTest, UndoGroups) {
  struct Case {
    std::vector<std::string> actions;  // "t:keys" types, "g:L" goes to line L, "b" backspace
    int steps;
  } cases[] = {
      {{"t:abc", "g:2", "t:d"}, 2},
      {{"t:abc", "b"}, 2},
      {{"t:ab", "t:cd"}, 1},
      {{"t:ab\ncd"}, 2},
  };
  for (const Case& c : cases) {
    auto m = Over("one\ntwo\nthree");
    for (const std::string& a : c.actions) {
      if (a[0] == 't') Type(*m, a.substr(2));
      // The number is a line index counted from 0, so "g:2" goes to the start of "three".
      if (a[0] == 'g') m->SetCaretPosition(PackPosition(std::stoi(a.substr(2)), 0));
      if (a[0] == 'b') m->OnChar(8);
    }
    EXPECT_EQ(UndoSteps(*m), c.steps) << c.actions.size();
    EXPECT_EQ(TextOf(m->buffer()), "one\ntwo\nthree");
  }
}

// A save clears the history; the edits after it, the first of the same kind
// as the one before the save too, are steps that Undo takes back to the
// saved text (clean again), and no further; Redo brings them back.
TEST_F(EditModelTest, TheFirstEditAfterASaveCanBeUndone) {
  struct Case {
    const char* name;
    std::vector<std::string> before, after;  // "t:keys" types, "b" backspace
  } const cases[] = {
      {"typing on", {"t:X"}, {"t: Q2"}},
      {"Enter after typing", {"t:X"}, {"t:\nY"}},
      {"backspace on", {"b"}, {"b", "b"}},
      {"typing after backspace", {"b"}, {"t:Z"}},
  };
  for (const Case& c : cases) {
    auto m = Over("one\ntwo");
    // At the end of "one", so that Backspace has characters to delete both before and after the
    // save.
    m->SetCaretPosition(PackPosition(0, 3));
    auto act = [&](const std::vector<std::string>& actions) {
      for (const std::string& a : actions) {
        if (a[0] == 't') Type(*m, a.substr(2));
        if (a[0] == 'b') m->OnChar(8);
      }
    };
    act(c.before);
    ASSERT_TRUE(m->Save()) << c.name;
    const std::string saved = TextOf(m->buffer());
    act(c.after);
    const std::string edited = TextOf(m->buffer());
    // Without a real change the undo and redo checks below would pass whatever they did.
    ASSERT_NE(edited, saved) << c.name;
    // How the edits are grouped does not matter here, so any number of steps from one up will do.
    EXPECT_GE(UndoSteps(*m), 1) << c.name;
    EXPECT_EQ(TextOf(m->buffer()), saved) << c.name;
    EXPECT_FALSE(m->buffer().IsModified()) << c.name;
    while (m->Redo()) {
    }
    EXPECT_EQ(TextOf(m->buffer()), edited) << c.name;
  }
}

// Undo and redo tell what they replaced as an edit does: the text before,
// with the reported range [from, old end) replaced by the text after between
// from and the new end, is the text after; the range starts on the first
// line that differs and ends on the last.
TEST_F(EditModelTest, UndoAndRedoTellTheLinesTheyReplaced) {
  struct Case {
    const char* name;
    std::function<void(EditModel&)> edit;
  } const cases[] = {
      {"lines typed in the middle", [this](EditModel& m) {
         m.SetCaretPosition(PackPosition(1, 0));
         Type(m, "   x = ;\n   y = ;\n");
       }},
      {"a word typed in a line", [this](EditModel& m) {
         m.SetCaretPosition(PackPosition(2, 3));
         Type(m, " int");
       }},
      {"lines deleted", [](EditModel& m) {
         m.SetSelection(PackPosition(1, 0), PackPosition(3, 0));
         m.KeyDelete();
       }},
      {"the last line joined", [](EditModel& m) {
         // Backspace at the start of "end" joins it to the brace above, so the text has one line
         // fewer when its undo begins.
         m.SetCaretPosition(PackPosition(4, 0));
         m.OnChar(8);
       }},
      {"lines pasted at the end", [this](EditModel& m) {
         clipboard.SetText("a\r\nb\r\n");
         m.SetCaretPosition(m.EndOfText());
         m.PasteClipboard();
       }},
  };
  // Offsets of positions in a text of LF-joined lines.
  auto offset = [](const std::string& text, i32 pos) {
    // Steps over one LF for each line before the position. The text must hold that many: a failed
    // find gives npos, and adding 1 wraps it round to 0.
    std::size_t at = 0;
    for (int line = 0; line < PositionLine(pos); ++line) at = text.find('\n', at) + 1;
    return at + static_cast<std::size_t>(PositionColumn(pos));
  };
  // Counts the line ends in the part both texts share from the start, which gives the index of the
  // line with the first difference. If one text begins with the whole of the other, the count
  // stops at the shorter one's end.
  auto firstLineDiffering = [](const std::string& a, const std::string& b) {
    std::size_t at = 0;
    int line = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) line += a[at++] == '\n' ? 1 : 0;
    return line;
  };
  for (const Case& c : cases) {
    auto m = Over("main()\n{\n   a;\n}\nend");
    c.edit(*m);
    // Undo has to come first, as it makes the step that Redo then repeats on the same model.
    for (bool undo : {true, false}) {
      const std::string before = TextOf(m->buffer());
      // Starting at -1 shows up a change that was never reported: from would fail the check for 0
      // or more.
      i32 from = -1, oldEnd = -1, newEnd = -1;
      m->onTextChanged = [&](i32 f, i32 o, i32 n, i32) { from = f, oldEnd = o, newEnd = n; };
      EXPECT_TRUE(undo ? m->Undo() : m->Redo()) << c.name;
      // The callback refers to variables of this pass of the loop, so it must be taken off before
      // they go out of scope.
      m->onTextChanged = nullptr;
      const std::string after = TextOf(m->buffer());
      ASSERT_NE(before, after) << c.name;
      ASSERT_GE(from, 0) << c.name << (undo ? " undo" : " redo");
      ASSERT_GE(oldEnd, from) << c.name << (undo ? " undo" : " redo");
      ASSERT_GE(newEnd, from) << c.name << (undo ? " undo" : " redo");
      // Past the last line a position stands for the end of the text.
      const std::string padded = before + "\n";
      // The added LF gives the line after the last one an offset. A text of five lines can report
      // position (5, 0), which then maps to the end of the padded text.
      const std::string afterPadded = after + "\n";
      // Joins three pieces: the old text up to from, the new text from there to the new end, and
      // the old text from the old end on. A range too small would lose part of the change, and
      // this would not equal the new text.
      std::string rebuilt = padded.substr(0, offset(padded, from)) +
                            afterPadded.substr(offset(afterPadded, from), offset(afterPadded, newEnd) - offset(afterPadded, from)) +
                            padded.substr(offset(padded, oldEnd));
      EXPECT_EQ(rebuilt, afterPadded) << c.name << (undo ? " undo" : " redo");
      EXPECT_EQ(PositionLine(from), firstLineDiffering(before, after)) << c.name << (undo ? " undo" : " redo");
    }
  }
}

TEST_F(EditModelTest, CutCopyPaste) {
  auto m = Over("alpha\nbeta\ngamma");
  m->SetSelection(PackPosition(0, 2), PackPosition(2, 1));
  m->CopySelection();
  // Lines go to the clipboard with CR LF between them, though the buffer's text is compared with
  // LF.
  EXPECT_EQ(clipboard.GetText(), "pha\r\nbeta\r\ng");
  m->CutSelection();
  // What is left of the first and last lines, "al" and "amma", becomes one line of six characters;
  // the paste then goes in at its end, column 6.
  EXPECT_EQ(TextOf(m->buffer()), "alamma");
  m->SetCaretPosition(PackPosition(0, 6));
  m->PasteClipboard();
  EXPECT_EQ(TextOf(m->buffer()), "alammapha\nbeta\ng");
  EXPECT_EQ(m->caret(), PackPosition(2, 1));
  // The cut and the paste are one step each, although both span three lines.
  EXPECT_EQ(UndoSteps(*m), 2);
  EXPECT_EQ(TextOf(m->buffer()), "alpha\nbeta\ngamma");
}

TEST_F(EditModelTest, ReadOnlyBeepsAndKeepsTheText) {
  auto m = Over("text");
  m->SetReadOnly(true);
  Type(*m, "x");
  m->OnChar(8);
  m->OnChar(27);  // Escape passes without a beep
  m->KeyDelete();
  m->PasteClipboard();
  // One beep each for the typed x, Backspace, Delete and the paste; the paste beeps even with
  // nothing put on the clipboard.
  EXPECT_EQ(beeps, 4);
  EXPECT_EQ(TextOf(m->buffer()), "text");
  EXPECT_FALSE(m->buffer().IsModified());
}

TEST_F(EditModelTest, Search) {
  auto m = Over("ab ab ab\nxAB");
  // The caret is in the middle of the third "ab". A backward search takes matches that lie wholly
  // before it, so it finds the one at column 3, and leaves the caret at the start of the match.
  m->SetCaretPosition(PackPosition(0, 7));
  EXPECT_EQ(m->Search("ab", kSearchBackward | kSearchFromCaret, 0, -1), PackPosition(0, 3));
  EXPECT_EQ(m->SelectionLow(), PackPosition(0, 3));
  EXPECT_EQ(m->SelectionHigh(), PackPosition(0, 5));
  EXPECT_EQ(m->caret(), PackPosition(0, 3));

  m->SetCaretPosition(PackPosition(0, 5));
  EXPECT_EQ(m->Search("ab", kSearchFromCaret, 0, -1), PackPosition(0, 6));
  // A forward search leaves the caret at the end of the match instead, so that SearchAgain goes on
  // to the next one. It finds AB on the second line because case is ignored.
  EXPECT_EQ(m->caret(), PackPosition(0, 8));
  EXPECT_EQ(m->SearchAgain(), PackPosition(1, 1));
  // Without kSearchFromCaret the search begins at the top; matching case then skips the three
  // lower-case pairs.
  EXPECT_EQ(m->Search("AB", kSearchMatchCase, 0, -1), PackPosition(1, 1));
  EXPECT_EQ(m->Search("zz", 0, 0, -1), -1);
  // The text is remembered even though the search for it failed.
  EXPECT_EQ(EditModel::LastSearchText(), "zz");

  m->SetCaretPosition(PackPosition(1, 3));
  EXPECT_EQ(m->Find("nothing"), -1);
  // One box in all: Find reports a missing text, while the failed Search above just returned -1.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "not found: nothing");
  EXPECT_EQ(ui.boxes[0].caption, "VEK");
}

TEST_F(EditModelTest, ReplaceAskingAndWithoutAsking) {
  auto m = Over("a-a-a-a");
  ui.answers = {kAnswerYes, kAnswerNo, kAnswerYes, kAnswerCancel};
  // Yes, No, Yes replaces the first and third match, and Cancel at the fourth stops there but
  // keeps those two.
  EXPECT_EQ(m->Replace({"a", "bb", true, false, false}), 2);
  EXPECT_EQ(TextOf(m->buffer()), "bb-a-bb-a");
  EXPECT_EQ(ui.boxes.size(), 4u);
  EXPECT_EQ(ui.boxes[0].flags, kBoxIconQuestion | kBoxYesNoCancel);
  // The whole run of replacements is one undo step. Undoing it here also restores "a-a-a-a" for
  // the second half of the test.
  EXPECT_EQ(UndoSteps(*m), 1);

  ScopedValue<i16> noPrompt(gEnvironmentSettings.noPromptReplace, 1);
  m->SetCaretPosition(0);
  // The search goes on after each inserted text, so the new a's are not matched again and the
  // count is 4.
  EXPECT_EQ(m->Replace({"a", "aa", true, false, false}), 4);
  EXPECT_EQ(TextOf(m->buffer()), "aa-aa-aa-aa");
}

// Save As onto a file that another window has open with unsaved changes asks
// first; refused, nothing changes; agreed, the other window shows this text.
TEST_F(EditModelTest, SaveAsOverAnotherOpenBufferAsks) {
  auto mine = Over("mine\n", "mine.c");
  auto other = Over("theirs\n", "theirs.c");
  // Makes the other buffer modified, which is what calls for the question.
  other->ReplaceRange(0, 0, "edited ");
  ui.answers = {kAnswerNo};
  EXPECT_FALSE(mine->SaveAs(dir / "theirs.c"));
  EXPECT_EQ(ui.boxes.back().text, "discard " + (dir / "theirs.c") + "?");
  EXPECT_EQ(other->LineText(0), "edited theirs");
  EXPECT_EQ(ReadBytes(dir / "theirs.c"), "theirs\n");

  ui.answers = {kAnswerYes};
  EXPECT_TRUE(mine->SaveAs(dir / "theirs.c"));
  EXPECT_EQ(ReadBytes(dir / "theirs.c"), "mine\n");
  // After the agreement both models hold the same buffer object, so later edits in one show in the
  // other.
  EXPECT_EQ(&other->buffer(), &mine->buffer());
  EXPECT_EQ(mine->buffer().GetName(), dir / "theirs.c");
  EXPECT_FALSE(mine->buffer().IsModified());
}

// A window that leaves a shared buffer by Save As takes a copy; the others
// keep the first buffer under its old name.
TEST_F(EditModelTest, SaveAsFromASharedBufferTakesACopy) {
  WriteBytes(dir / "s.c", "s\n");
  std::unique_ptr<EditModel> a = EditModel::Open(dir / "s.c", &files);
  std::unique_ptr<EditModel> b = EditModel::Open(dir / "s.c", &files);
  // Both models were opened on the same path in one set and share a buffer, so this edit is b's as
  // well.
  a->ReplaceRange(0, 0, "+");
  EXPECT_TRUE(a->SaveAs(dir / "copy.c"));
  EXPECT_NE(&a->buffer(), &b->buffer());
  EXPECT_EQ(b->buffer().GetName(), dir / "s.c");
  // The save went to the copy, so the first buffer still has its unsaved change.
  EXPECT_TRUE(b->buffer().IsModified());
  EXPECT_EQ(ReadBytes(dir / "copy.c"), "+s\n");
}

TEST_F(EditModelTest, GoToLine) {
  auto m = Over("a\nb\nc");
  EXPECT_TRUE(m->GoToLine(3));
  EXPECT_EQ(m->caret(), PackPosition(2, 0));
  EXPECT_FALSE(m->GoToLine(0));
  EXPECT_FALSE(m->GoToLine(4));
  EXPECT_EQ(beeps, 2);
}

}  // namespace

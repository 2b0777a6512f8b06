// The line buffer's history: the records an edit leaves, clean and modified
// notifications, the line limit, history lost to other buffers, and undo and
// redo of long random edit sequences against a plain model of the text.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gui/settings/settings_tables.h"
#include "support/scoped_value.h"
#include "tests/gui_editor/edit_fixture.h"

namespace {

using LineBufferTest = EditorTest;

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "L" + std::to_string(i) + "\n";
  return text;
}

TEST_F(LineBufferTest, NewBufferIsOneCleanEmptyLine) {
  cBufLine buffer(1);
  EXPECT_EQ(buffer.LinesUsed(), 1);
  EXPECT_EQ(buffer.LineText(0), "");
  EXPECT_FALSE(buffer.IsModified());
  EXPECT_EQ(buffer.UndoEdit(), -1);
  EXPECT_EQ(buffer.RedoEdit(), -1);
}

// Typing three letters on line 5 of a clean buffer: a marker, the clean mark
// and one compact record; the second and third letters change the edit line
// in place. Undo and redo bring text, caret and clean state back.
TEST_F(LineBufferTest, TypingRecordsOneStepAndUndoRestoresCleanState) {
  WriteBytes(dir / "a.c", NumberedLines(8));
  auto buffer = std::make_shared<cBufFile>(dir / "a.c", false);
  std::vector<bool> notices;
  buffer->onModified = [&](bool modified) { notices.push_back(modified); };
  EditModel model(buffer);
  model.SetCaretPosition(PackPosition(5, 2));
  for (char c : std::string("abc")) model.OnChar(static_cast<unsigned char>(c));
  EXPECT_EQ(buffer->LineText(5), "L5abc");
  EXPECT_EQ(buffer->HistoryIds(), (std::vector<u8>{cBufLine::kChangedLine, cBufLine::kCleanMark, cBufLine::kMarker}));
  EXPECT_EQ(notices, std::vector<bool>{true});

  model.SetCaretPosition(PackPosition(1, 1));
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(buffer->LineText(5), "L5");
  EXPECT_EQ(model.caret(), PackPosition(5, 2));
  EXPECT_FALSE(buffer->IsModified());
  EXPECT_EQ(notices, (std::vector<bool>{true, false}));

  ASSERT_TRUE(model.Redo());
  EXPECT_EQ(buffer->LineText(5), "L5abc");
  EXPECT_EQ(model.caret(), PackPosition(1, 1));
  EXPECT_TRUE(buffer->IsModified());
  EXPECT_EQ(notices, (std::vector<bool>{true, false, true}));

  ASSERT_TRUE(model.Save());
  EXPECT_EQ(notices, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(buffer->UndoEdit(), -1);
}

// Enter on line 3000 (its text below offset 0x10000) records a compact
// deleted-line record; on line 5000 a one-line block.
TEST_F(LineBufferTest, SplittingALineRecordsCompactOrBlockRecords) {
  ScopedValue<i16> indent(gEditorSettings.autoIndent, 0);
  WriteBytes(dir / "big.c", NumberedLines(6000));
  struct Case {
    int line;
    u8 deleted;
  } cases[] = {{3000, cBufLine::kDeletedLine}, {5000, cBufLine::kDelBlock}};
  for (const Case& c : cases) {
    auto buffer = std::make_shared<cBufFile>(dir / "big.c", false);
    EditModel model(buffer);
    ASSERT_LT(buffer->Entry(3000).handle, 0x10000u);
    model.SetCaretPosition(PackPosition(c.line, 1));
    model.OnChar(13);
    EXPECT_EQ(buffer->HistoryIds(),
              (std::vector<u8>{cBufLine::kInsBlock, c.deleted, cBufLine::kCleanMark, cBufLine::kMarker}))
        << c.line;
    EXPECT_EQ(buffer->LineText(c.line), "L");
    EXPECT_EQ(buffer->LineText(c.line + 1), std::to_string(c.line));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(buffer->LineText(c.line), "L" + std::to_string(c.line));
    EXPECT_EQ(buffer->LinesUsed(), 6001);
  }
}

TEST_F(LineBufferTest, AtMostTenThousandLines) {
  cBufLine buffer(1);
  EXPECT_TRUE(buffer.InsertLines(1, 9998));
  EXPECT_TRUE(buffer.InsertLines(0, 1));
  EXPECT_EQ(buffer.LinesUsed(), 10000);
  EXPECT_FALSE(buffer.InsertLines(0, 1));
  EXPECT_FALSE(buffer.InsertLines(10001, 0));
}

// Lines stored past the first 16 MiB of the store keep their whole handles in
// the history: undo and redo of block records bring back their own texts.
TEST_F(LineBufferTest, HandlesPastSixteenMiBComeBackWhole) {
  ScopedValue<i16> indent(gEditorSettings.autoIndent, 0);
  WriteBytes(dir / "a.c", NumberedLines(4));
  auto buffer = std::make_shared<cBufFile>(dir / "a.c", false);
  std::string original = TextOf(*buffer);
  buffer->Reserve(1u << 24);
  EditModel model(buffer);
  model.SetCaretPosition(PackPosition(1, 2));
  for (char c : std::string("xy\rz\rw")) model.OnChar(static_cast<unsigned char>(c));
  ASSERT_GE(buffer->Entry(2).handle, 1u << 24);
  model.SetSelection(PackPosition(0, 1), PackPosition(3, 0));
  model.KeyDelete();
  model.SetCaretPosition(PackPosition(1, 0));
  model.OnChar('!');
  std::string edited = TextOf(*buffer);
  ASSERT_EQ(edited, "Lw\n!L2\nL3\n");

  while (model.Undo()) {
  }
  EXPECT_EQ(TextOf(*buffer), original);
  while (model.Redo()) {
  }
  EXPECT_EQ(TextOf(*buffer), edited);
}

// Redo of a compact deleted-line record deletes the line it names, and a new
// change after an undo ends the chance to redo.
TEST_F(LineBufferTest, NewChangeAfterUndoDropsTheRedo) {
  WriteBytes(dir / "a.c", "one\ntwo\n");
  auto buffer = std::make_shared<cBufFile>(dir / "a.c", false);
  EditModel model(buffer);
  model.SetCaretPosition(PackPosition(0, 3));
  model.OnChar('!');
  ASSERT_TRUE(model.Undo());
  model.SetCaretPosition(PackPosition(1, 0));
  model.OnChar('?');
  EXPECT_FALSE(model.Redo());
  EXPECT_EQ(TextOf(*buffer), "one\n?two\n");
}

// Two buffers edited in turn until their histories need more than the 16000
// cells there are: the older steps of the first are lost, and undo there stops
// at the lost part without changing anything.
TEST_F(LineBufferTest, BuffersShareTheHistoryCells) {
  auto cells = std::make_unique<uAlloc>();
  WriteBytes(dir / "a.c", NumberedLines(20));
  auto a = std::make_shared<cBufFile>(dir / "a.c", false, *cells);
  auto b = std::make_shared<cBufFile>(dir / "a.c", false, *cells);
  EditModel ma(a), mb(b);
  int steps = 0;
  for (; steps < 6000; ++steps) {
    for (EditModel* m : {&ma, &mb}) {
      m->SetCaretPosition(PackPosition(steps % 20, 0));
      m->SetUndoMarker(m->caret());
      m->ReplaceRange(PackPosition(steps % 20, 0), PackPosition(steps % 20 + 1, 0), "x\ny\n");
    }
  }
  EXPECT_EQ(cells->BlocksInUse(), uAlloc::kBlocks);
  int undone = 0;
  while (ma.Undo()) ++undone;
  EXPECT_GT(undone, 100);
  EXPECT_LT(undone, steps);
  std::string stuck = TextOf(*a);
  EXPECT_FALSE(ma.Undo());
  EXPECT_EQ(TextOf(*a), stuck);
  // Recording goes on in a buffer that lost its history.
  ma.ReplaceRange(0, 0, "new");
  EXPECT_TRUE(ma.Undo());
  EXPECT_EQ(TextOf(*a), stuck);
}

// ---------------------------------------------------------------- random edits

// The text as plain lines, edited the simple way.
struct PlainText {
  std::vector<std::string> lines;

  // False (and no change) when a line would pass 512 bytes.
  bool Replace(i32 a, i32 b, const std::string& text) {
    int la = PositionLine(a), e = PositionLine(b);
    std::string joined = lines[static_cast<std::size_t>(la)].substr(0, static_cast<std::size_t>(PositionColumn(a))) + text +
                         lines[static_cast<std::size_t>(e)].substr(static_cast<std::size_t>(PositionColumn(b)));
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < joined.size(); ++i) {
      char c = joined[i];
      if (c == '\r' || c == '\n') {
        if (i + 1 < joined.size() && joined[i + 1] == (c == '\r' ? '\n' : '\r')) ++i;
        pieces.emplace_back();
      } else {
        pieces.back() += c;
      }
    }
    for (const std::string& p : pieces)
      if (p.size() > 512) return false;
    lines.erase(lines.begin() + la, lines.begin() + e + 1);
    lines.insert(lines.begin() + la, pieces.begin(), pieces.end());
    return true;
  }
  std::string Text() const {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + lines[i];
    return out;
  }
};

std::string RandomText(std::mt19937& random, int maxLength) {
  static const std::string kBytes = "abcdefgh   \t\xE9\xFC{};=";
  std::string text;
  int length = static_cast<int>(random() % static_cast<unsigned>(maxLength + 1));
  for (int i = 0; i < length; ++i) {
    unsigned pick = random() % 40;
    if (pick == 0) text += "\r\n";
    else if (pick == 1) text += '\n';
    else text += kBytes[random() % kBytes.size()];
  }
  return text;
}

i32 RandomPosition(std::mt19937& random, EditModel& model) {
  int line = static_cast<int>(random() % static_cast<unsigned>(model.LineCount()));
  int length = static_cast<int>(model.LineText(line).size());
  return PackPosition(line, static_cast<int>(random() % static_cast<unsigned>(length + 1)));
}

// Undone step by step, the text passes back through every text between edits
// and ends byte for byte as loaded; redone, it passes forward through them and
// ends as edited.
void CheckRoundTrip(const RecordingUi& ui, const std::string& path, const std::string& original, unsigned seed, int steps) {
  SCOPED_TRACE(seed);
  auto cells = std::make_unique<uAlloc>();
  auto buffer = std::make_shared<cBufFile>(path, false, *cells);
  EditModel model(buffer);
  MemoryClipboard clipboard;
  model.SetClipboard(&clipboard);
  std::mt19937 random(seed);
  PlainText plain;
  for (int i = 0; i < model.LineCount(); ++i) plain.lines.push_back(model.LineText(i));
  std::vector<std::string> texts{TextOf(*buffer)};

  for (int step = 0; step < steps; ++step) {
    model.SetCaretPosition(RandomPosition(random, model));
    model.SetUndoMarker(model.caret());
    unsigned op = random() % 10;
    if (op < 6) {
      i32 a = RandomPosition(random, model);
      i32 b = RandomPosition(random, model);
      if (b < a) std::swap(a, b);
      if (PositionLine(b) - PositionLine(a) > 1) b = a;
      std::string text = RandomText(random, 12);
      if (!plain.Replace(a, b, text)) continue;
      model.ReplaceRange(a, b, text);
      ASSERT_EQ(TextOf(*buffer), plain.Text()) << "step " << step;
    } else if (op < 9) {
      static const unsigned char kKeys[] = {'a', 'b', ' ', '\t', 0xE9, 13, 8, 8, 'z', '(', 13};
      int count = 1 + static_cast<int>(random() % 4);
      for (int k = 0; k < count; ++k) model.OnChar(kKeys[random() % sizeof kKeys]);
      if (random() % 3 == 0) model.KeyDelete();
    } else {
      i32 a = RandomPosition(random, model);
      i32 b = RandomPosition(random, model);
      if (std::abs(PositionLine(b) - PositionLine(a)) > 1) b = a;
      model.SetSelection(a, b);
      model.CutSelection();
      model.SetCaretPosition(RandomPosition(random, model));
      model.PasteClipboard();
    }
    plain.lines.clear();
    for (int i = 0; i < model.LineCount(); ++i) plain.lines.push_back(model.LineText(i));
    if (texts.back() != plain.Text()) texts.push_back(plain.Text());
  }
  std::string edited = buffer->Contents();

  // Typing makes several steps of one edit; every text between edits must
  // come back, in order.
  std::size_t at = texts.size() - 1;
  while (model.Undo()) {
    if (at > 0 && TextOf(*buffer) == texts[at - 1]) --at;
  }
  EXPECT_EQ(at, 0u);
  ASSERT_TRUE(buffer->SaveBuffer(path + ".undone", false));
  EXPECT_EQ(ReadBytes(path + ".undone"), original);
  EXPECT_FALSE(buffer->IsModified());

  while (model.Redo()) {
    if (at + 1 < texts.size() && TextOf(*buffer) == texts[at + 1]) ++at;
  }
  EXPECT_EQ(at, texts.size() - 1);
  EXPECT_EQ(buffer->Contents(), edited);
  ASSERT_TRUE(model.SaveAs(path + ".out"));
  EXPECT_EQ(ReadBytes(path + ".out"), edited);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LineBufferTest, RandomEditsUndoAndRedoExactly) {
  for (const char* lineEnd : {"\n", "\r\n"}) {
    unsigned seed = lineEnd[0] == '\n' ? 1 : 2;
    std::mt19937 random(7);
    std::string original;
    for (int i = 0; i < 60; ++i) {
      std::string line = i % 9 == 0 ? std::string(400 + random() % 100, 'w') : RandomText(random, 30);
      for (char& c : line)
        if (c == '\r' || c == '\n') c = 'n';
      original += line + lineEnd;
    }
    WriteBytes(dir / "r.c", original);
    CheckRoundTrip(ui, dir / "r.c", original, seed, 1000);
  }
}

}  // namespace

// The file buffer: loading and saving byte for byte, long lines, the watch
// file, the backup, shared buffers, and saves that fail without harming the
// file on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/safe_file_write.h"
#include "support/xerr.h"
#include "tests/gui_editor/edit_fixture.h"
#include "tests/platform/small_disk.h"

namespace {

using FileBufferTest = EditorTest;

struct SaveCallGuard {
  ~SaveCallGuard() { SetFileSaveCall(nullptr); }
};

bool FailingSave(const std::string&, std::string_view) { return false; }

std::vector<std::string> Lines(cBufLine& buffer) {
  std::vector<std::string> lines;
  for (int i = 0; i < buffer.LinesUsed(); ++i) lines.push_back(buffer.LineText(i));
  return lines;
}

// Loaded lines and the bytes a save gives back. A file is saved with the line
// end it was loaded with; a line of 512 bytes fits. Where the buffer cannot
// hold the file as it is (a CR alone, a NUL, a line end unlike the first
// line's), the user is told and the buffer is modified from the start.
TEST_F(FileBufferTest, LoadAndSaveRoundTrip) {
  const std::string k512(512, 'x'), k510(510, 'x');
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    std::string saved;
    bool changed;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b", ""}, "a\r\nb\r\n", false},
      {"a\nb", {"a", "b"}, "a\nb", false},
      {"", {""}, "", false},
      {"\xE9t\xE9\n\x80\xFF", {"\xE9t\xE9", "\x80\xFF"}, "\xE9t\xE9\n\x80\xFF", false},
      {k510 + "\r\n", {k510, ""}, k510 + "\r\n", false},
      {k512 + "\r\n", {k512, ""}, k512 + "\r\n", false},
      {k512 + "\n" + k512, {k512, k512}, k512 + "\n" + k512, false},
      {k512, {k512}, k512, false},
      {"ab\rcd\r\n", {"ab", "cd", ""}, "ab\r\ncd\r\n", true},
      {"a\nb\r\nc", {"a", "b", "c"}, "a\nb\nc", true},
      {std::string("a\0b\n", 4), {"a", "b", ""}, "a\nb\n", true},
  };
  for (const Case& c : cases) {
    ui.boxes.clear();
    WriteBytes(dir / "f.c", c.bytes);
    cBufFile buffer(dir / "f.c", false);
    EXPECT_EQ(Lines(buffer), c.lines) << c.bytes.size();
    EXPECT_EQ(buffer.IsModified(), c.changed) << c.bytes.size();
    EXPECT_EQ(ui.boxes.size(), c.changed ? 1u : 0u) << c.bytes.size();
    ASSERT_TRUE(buffer.SaveBuffer(dir / "out.c", false));
    EXPECT_EQ(ReadBytes(dir / "out.c"), c.saved) << c.bytes.size();
  }
}

// Lines longer than a buffer line are split, each with a warning, and the
// buffer is modified; every byte of the file is still there after a save, also
// in a file far larger than the store's cache.
TEST_F(FileBufferTest, LongLinesAreSplitAndMarkTheBufferModified) {
  WriteBytes(dir / "f.c", "ok\n" + std::string(600, 'y') + "\n");
  cBufFile buffer(dir / "f.c", false);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "line 2 over 512");
  EXPECT_EQ(ui.boxes[0].caption, "long line");
  EXPECT_EQ(ui.boxes[0].flags, kBoxOk | kBoxIconWarning);
  EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"ok", std::string(512, 'y'), std::string(88, 'y'), ""}));
  EXPECT_TRUE(buffer.IsModified());

  std::string text, joined;
  for (int i = 0; i < 120; ++i) {
    std::string line = std::to_string(i) + std::string(596, static_cast<char>('a' + i % 26));
    text += line + "\n";
    joined += line;
  }
  WriteBytes(dir / "big.c", text);
  cBufFile big(dir / "big.c", false);
  EXPECT_TRUE(big.IsModified());
  ASSERT_TRUE(big.SaveBuffer(dir / "big.c", true));
  std::string saved = ReadBytes(dir / "big.c");
  saved.erase(std::remove(saved.begin(), saved.end(), '\n'), saved.end());
  EXPECT_EQ(saved, joined);
}

TEST_F(FileBufferTest, MoreThanTenThousandLinesStopReading) {
  std::string text;
  for (int i = 0; i < 10005; ++i) text += "l\n";
  WriteBytes(dir / "f.c", text);
  cBufFile buffer(dir / "f.c", false);
  EXPECT_EQ(buffer.LinesUsed(), 10000);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "too many lines");

  // What was read is only part of the file: it is never saved over it, and
  // a copy under another name is written.
  buffer.SetLineText(0, "changed", true);
  EXPECT_FALSE(buffer.SaveBuffer(dir / "F.C", true));
  EXPECT_EQ(ReadBytes(dir / "f.c"), text);
  EXPECT_TRUE(buffer.IsModified());
  EXPECT_TRUE(buffer.SaveBuffer(dir / "part.c", true));
  EXPECT_EQ(ReadBytes(dir / "part.c").substr(0, 10), "changed\nl\n");
}

// A missing file that can be made loads empty and is made by the first save;
// one that can be neither read nor made is refused, and nothing is created.
TEST_F(FileBufferTest, MissingFiles) {
  {
    cBufFile buffer(dir / "new.c", false);
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{""});
    EXPECT_FALSE(std::filesystem::exists(dir / "new.c"));
    EXPECT_EQ(buffer.LineEnd(), "\n");
  }
  try {
    cBufFile buffer(dir / "no/such/dir.c", false);
    FAIL() << "loaded";
  } catch (const xFileOpen& e) {
    EXPECT_EQ(e.msgNo(), kMsgCannotCreateFile);
  }
  std::filesystem::create_directory(dir / "sub.c");
  EXPECT_THROW(cBufFile(dir / "sub.c", false), xFileOpen);
}

TEST_F(FileBufferTest, WatchFileRoundTrip) {
  WriteBytes(dir / "main.c", "x\n");
  WriteBytes(dir / "main.DBG", "[Debug Environment]\nNumber of Watches=3\nWatch0=a\nWatch2=c\n");
  {
    cBufFile buffer(dir / "main.c", false);
    EXPECT_EQ(buffer.GetDebugInfo().watches, (std::vector<std::string>{"a", ";", "c"}));
    EXPECT_TRUE(buffer.GetDebugInfo().cbWatches.empty());
    buffer.GetDebugInfo().watches = {"x", "p->y"};
    buffer.GetDebugInfo().cbWatches = {"x"};
  }
  EXPECT_EQ(ReadBytes(dir / "main.DBG"),
            "[Debug Environment]\nNumber of Watches=2\nWatch0=x\nWatch1=p->y\nNumber of cbWatches=1\ncbWatch0=x\n");
  {
    cBufFile buffer(dir / "main.c", false);
    buffer.GetDebugInfo().watches.clear();
    buffer.GetDebugInfo().cbWatches.clear();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "main.DBG"));
}

// A count from the file is bounded: a huge one cannot make the editor build
// millions of entries.
TEST_F(FileBufferTest, WatchFileCountsAreBounded) {
  WriteBytes(dir / "main.DBG", "[Debug Environment]\nNumber of Watches=2000000000\nNumber of cbWatches=-5\n");
  cDebugInfo info;
  ReadWatchFile(dir / "main.c", info);
  EXPECT_EQ(info.watches.size(), static_cast<std::size_t>(kMaxWatchFileEntries));
  EXPECT_TRUE(info.cbWatches.empty());
}

// The backup keeps the buffer as it was: name, modified state and history.
TEST_F(FileBufferTest, BackupLeavesTheBufferAlone) {
  WriteBytes(dir / "MAIN.C", "one\r\ntwo");
  auto buffer = std::make_shared<cBufFile>(dir / "MAIN.C", false);
  EditModel model(buffer);
  model.SetCaretPosition(PackPosition(1, 3));
  model.OnChar('!');
  model.WriteBackup();
  EXPECT_EQ(ReadBytes(dir / "MAIN.bak"), "one\r\ntwo!");
  EXPECT_EQ(ReadBytes(dir / "MAIN.C"), "one\r\ntwo");
  EXPECT_TRUE(buffer->IsModified());
  EXPECT_EQ(buffer->GetName(), dir / "MAIN.C");
  EXPECT_TRUE(model.Undo());
  EXPECT_EQ(buffer->LineText(1), "two");
}

// Failed saves: the file on disk keeps its old bytes, the buffer its name and
// modified state, and the user is told.
TEST_F(FileBufferTest, FailedSaveKeepsTheOriginal) {
  SaveCallGuard guard;
  WriteBytes(dir / "keep.c", "old\n");
  auto buffer = std::make_shared<cBufFile>(dir / "keep.c", false);
  EditModel model(buffer);
  model.ReplaceRange(0, PackPosition(0, 3), "new");

  SetFileSaveCall(FailingSave);
  EXPECT_FALSE(model.Save());
  EXPECT_EQ(ReadBytes(dir / "keep.c"), "old\n");
  EXPECT_TRUE(buffer->IsModified());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "save failed: " + (dir / "keep.c"));
  EXPECT_EQ(ui.boxes[0].flags, kBoxOk | kBoxIconWarning);
  SetFileSaveCall(nullptr);

  // A read-only file is not replaced.
  ::chmod((dir / "keep.c").c_str(), 0444);
  EXPECT_FALSE(model.Save());
  EXPECT_EQ(ReadBytes(dir / "keep.c"), "old\n");

  // Nor is a file in a folder that takes no new entries (root ignores modes).
  if (::geteuid() != 0) {
    ::chmod((dir / "keep.c").c_str(), 0644);
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(model.Save());
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(ReadBytes(dir / "keep.c"), "old\n");
  }
  EXPECT_TRUE(buffer->IsModified());
  EXPECT_EQ(buffer->GetName(), dir / "keep.c");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"keep.c"});
}

// A small full volume, when the machine lets us mount one, must fail the
// save the same way; the free-space check refuses it before any write.
TEST_F(FileBufferTest, SaveRefusedWhenTheVolumeIsFull) {
  if (::geteuid() != 0 || std::system("command -v mount >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs mount";
  std::string mountPoint = dir / "small";
  std::filesystem::create_directory(mountPoint);
  std::string mount = "mount -t tmpfs -o size=64k tmpfs '" + mountPoint + "' 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no tmpfs";
  std::string file = mountPoint + "/f.c";
  WriteBytes(file, "small\n");
  {
    auto buffer = std::make_shared<cBufFile>(file, false);
    EditModel model(buffer);
    std::string big;
    for (int i = 0; i < 400; ++i) big += std::string(500, 'b') + "\n";
    model.ReplaceRange(0, 0, big);
    EXPECT_FALSE(model.Save());
    EXPECT_EQ(ReadBytes(file), "small\n");
  }
  std::system(("umount '" + mountPoint + "'").c_str());
}

// The writes of saves: those past gWriteBytesLeft bytes fail.
std::size_t gWriteBytesLeft = 0;
ssize_t WriteThenFail(int fd, const void* data, size_t count) {
  if (gWriteBytesLeft == 0) {
    errno = EIO;
    return -1;
  }
  const ssize_t written = ::write(fd, data, std::min(count, gWriteBytesLeft));
  if (written > 0) gWriteBytesLeft -= static_cast<std::size_t>(written);
  return written;
}

// The journal beside a file, empty when there is none.
std::string JournalBeside(const std::string& dir, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().rfind("." + name + ".link", 0) == 0) return entry.path().string();
  return {};
}

// A save of a file with another hard link that stopped part way through
// writing the file in place says so (not that the file is unchanged) and
// where the whole new text is; it is finished when the file is opened again:
// the buffer and both names hold the whole new text.
TEST_F(FileBufferTest, OpeningAFileFinishesASaveThatStoppedPartWay) {
  const std::string path = dir / "linked.c";
  const std::string link = dir / "other.c";
  std::string oldText;
  for (int i = 0; i < 500; ++i) oldText += "old line " + std::to_string(i) + "\n";
  WriteBytes(path, oldText);
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  std::string newText;
  {
    auto buffer = std::make_shared<cBufFile>(path, false);
    EditModel model(buffer);
    ListPrompter prompter;
    model.SetPrompter(&prompter);
    model.ReplaceRange(0, 0, "/* new */ ");
    newText = buffer->Contents();
    gWriteBytesLeft = 2 * newText.size();  // the journal (with its record), then part of the file
    SetFileWriteCall(&WriteThenFail);
    EXPECT_FALSE(model.Save());
    SetFileWriteCall(nullptr);
    const std::string journal = JournalBeside(dir.path(), "linked.c");
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(prompter.asked, std::vector<std::string>{"partly saved: " + path + ", whole in " + journal});
  }
  ASSERT_NE(ReadBytes(path), newText);
  ASSERT_NE(ReadBytes(path), oldText);  // mixed until the next open
  cBufFile reopened(path, false);
  EXPECT_EQ(reopened.Contents(), newText);
  EXPECT_EQ(ReadBytes(link), newText);
  EXPECT_TRUE(ui.boxes.empty());
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"linked.c", "other.c"}));
}

// On a full disk (a file system of the test's own), the save of a file with
// another hard link that grows fails with the file's old text whole, and the
// message that the file is unchanged is then true; the next open shows the
// old text and says nothing.
TEST_F(FileBufferTest, AFullDiskSaveOfAGrowingLinkedFileKeepsTheOldText) {
  const std::optional<std::string> found = OnSmallDisk(dir.path(), 512 * 1024, [this](const std::string& disk) {
    const std::string path = disk + "/main.c";
    const std::string link = disk + "/other.c";
    std::string oldText;
    for (int i = 0; i < 2000; ++i) oldText += "int line" + std::to_string(i) + ";\n";
    WriteBytes(path, oldText);
    if (::link(path.c_str(), link.c_str()) != 0) return std::string("no link");
    std::string out;
    {
      auto buffer = std::make_shared<cBufFile>(path, false);
      EditModel model(buffer);
      ListPrompter prompter;
      model.SetPrompter(&prompter);
      model.ReplaceRange(0, 0, oldText);  // the text pasted again before itself
      // Room for the new text and a little more: not for the file to grow too.
      if (!LeaveFree(disk, (buffer->Contents().size() + 3 * 4096) / 4096 * 4096)) return std::string("no fill");
      out += std::string("saved ") + (model.Save() ? "yes" : "no") + "\n";
      for (const std::string& asked : prompter.asked) out += asked + "\n";
    }
    out += std::string("old text ") + (ReadBytes(path) == oldText && ReadBytes(link) == oldText ? "whole" : "not whole") + "\n";
    out += "entries " + std::to_string(EntryCount(disk)) + "\n";
    ui.boxes.clear();
    cBufFile reopened(path, false);
    out += std::string("reopened ") + (reopened.Contents() == oldText ? "old" : "other") + ", boxes " +
           std::to_string(ui.boxes.size()) + "\n";
    return out;
  });
  if (!found) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  const std::string path = dir / "main.c";
  EXPECT_EQ(*found, "saved no\nsave failed: " + path + "\nold text whole\nentries 3\nreopened old, boxes 0\n");
}

// A journal of a stopped save whose file changed after it (here: a journal
// that records nothing of the file it was for) is not finished over the
// change: the open shows the file as it is and says where the journal's text
// is kept.
TEST_F(FileBufferTest, OpeningAFileKeepsAChangeMadeAfterAStoppedSave) {
  const std::string path = dir / "main.c";
  const std::string link = dir / "other.c";
  WriteBytes(path, "later\n");
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  WriteBytes(dir / ".main.c.link999999999-0", "stopped save\n");
  cBufFile opened(path, false);
  EXPECT_EQ(opened.Contents(), "later\n");
  EXPECT_EQ(ReadBytes(link), "later\n");
  EXPECT_EQ(ReadBytes(path + ".unsaved"), "stopped save\n");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "changed since: " + path + ", text kept as " + path + ".unsaved");
}

// Within one set of open files; a model outside the set shares nothing.
TEST_F(FileBufferTest, OpeningAFileTwiceSharesItsBuffer) {
  WriteBytes(dir / "Main.c", "shared\n");
  EditorSet files;
  std::unique_ptr<EditModel> first = EditModel::Open(dir / "Main.c", &files);
  std::unique_ptr<EditModel> second = EditModel::Open(dir / "MAIN.C", &files);
  EXPECT_EQ(&first->buffer(), &second->buffer());
  first->ReplaceRange(0, 0, ">");
  EXPECT_EQ(second->LineText(0), ">shared");
  std::unique_ptr<EditModel> untitledA = EditModel::Open("", &files);
  std::unique_ptr<EditModel> untitledB = EditModel::Open("", &files);
  EXPECT_NE(&untitledA->buffer(), &untitledB->buffer());
  EXPECT_TRUE(untitledA->buffer().IsUntitled());
  EXPECT_NE(&EditModel::Open(dir / "Main.c")->buffer(), &first->buffer());
  first.reset();
  EXPECT_EQ(second->LineText(0), ">shared");
  EXPECT_EQ(files.models().size(), 3u);
}

}  // namespace

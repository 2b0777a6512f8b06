// The watch file beside a source is an ini file of which the editor owns one
// section: closing an editor writes or removes that section only, and never
// touches a file that is no ini file or that is open as a document.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/editor/file_buffer.h"
#include "tests/gui_editor/edit_fixture.h"

namespace {

using WatchFileTest = EditorTest;

constexpr const char* kOwn = "[Debug Environment]\nNumber of Watches=1\nWatch0=x\n";

// Closing f.c's editor with the lists given, over f.DBG as it was: what
// f.DBG holds after (none: no file).
TEST_F(WatchFileTest, ClosingAnEditorTouchesOnlyItsOwnSection) {
  struct Case {
    const char* what;
    std::optional<std::string> before;
    std::vector<std::string> watches;
    std::optional<std::string> after;
  };
  const std::string other = "[Other]\n; kept\nKey=1\n";
  const std::string binary("\x7f" "ELF\0\x01\x02", 7);
  const Case cases[] = {
      {"a text of other lines, no watches", "my notes\nabout f\n", {}, "my notes\nabout f\n"},
      {"a text of other lines, watches", "my notes\nabout f\n", {"y"}, "my notes\nabout f\n"},
      {"a binary file, watches", binary, {"y"}, binary},
      {"an empty file, no watches", "", {}, ""},
      {"an ini file of others, no watches", other, {}, other},
      {"an ini file of others, watches", other, {"y"},
       other + "[Debug Environment]\nNumber of Watches=1\nWatch0=y\n"},
      {"others and the own section, no watches", kOwn + other, {}, other},
      {"others and the own section, watches", kOwn + other, {"z"},
       other + "[Debug Environment]\nNumber of Watches=1\nWatch0=z\n"},
      {"the own section only, no watches", kOwn, {}, std::nullopt},
      {"no file, watches", std::nullopt, {"y"}, "[Debug Environment]\nNumber of Watches=1\nWatch0=y\n"},
      {"no file, no watches", std::nullopt, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir / "f.DBG");
    WriteBytes(dir / "f.c", "int x;\n");
    if (c.before) WriteBytes(dir / "f.DBG", *c.before);
    {
      cBufFile buffer(dir / "f.c", false);
      buffer.GetDebugInfo().watches = c.watches;
      buffer.GetDebugInfo().cbWatches.clear();
    }
    ASSERT_EQ(std::filesystem::exists(dir / "f.DBG"), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(ReadBytes(dir / "f.DBG"), *c.after);
    }
  }
}

// A folder, a FIFO or a link to a device where the watch file would be is
// left as it is.
TEST_F(WatchFileTest, NoFileOfAnotherKindIsReplaced) {
  WriteBytes(dir / "f.c", "int x;\n");
  for (const char* kind : {"folder", "fifo", "device"}) {
    SCOPED_TRACE(kind);
    std::filesystem::remove_all(dir / "f.DBG");
    if (std::string(kind) == "folder") std::filesystem::create_directory(dir / "f.DBG");
    if (std::string(kind) == "fifo") {
      ASSERT_EQ(::mkfifo((dir / "f.DBG").c_str(), 0600), 0);
    }
    if (std::string(kind) == "device") std::filesystem::create_symlink("/dev/null", dir / "f.DBG");
    const auto type = std::filesystem::symlink_status(dir / "f.DBG").type();
    {
      cBufFile buffer(dir / "f.c", false);
      buffer.GetDebugInfo().watches = {"y"};
    }
    EXPECT_EQ(std::filesystem::symlink_status(dir / "f.DBG").type(), type);
    if (type == std::filesystem::file_type::symlink) {
      EXPECT_EQ(std::filesystem::read_symlink(dir / "f.DBG"), "/dev/null");
    }
    if (type == std::filesystem::file_type::directory) {
      EXPECT_TRUE(std::filesystem::is_empty(dir / "f.DBG"));
    }
  }
}

// A document named NAME.DBG keeps its text when its editor closes, saved or
// not, in any letter case; a watch file open as a document stays as its
// editor has it when the source's editor closes.
TEST_F(WatchFileTest, AWatchFileOpenAsADocumentIsLeftAlone) {
  for (const char* name : {"notes.DBG", "notes.dbg"}) {
    SCOPED_TRACE(name);
    WriteBytes(dir / name, "first line\n");
    {
      auto buffer = std::make_shared<cBufFile>(dir / name, false);
      EditModel model(buffer);
      model.SetCaretPosition(PackPosition(0, 0));
      model.OnChar('!');
      ASSERT_TRUE(model.Save());
    }
    EXPECT_EQ(ReadBytes(dir / name), "!first line\n");
    std::filesystem::remove(dir / name);
  }
  WriteBytes(dir / "f.c", "int x;\n");
  WriteBytes(dir / "f.DBG", kOwn);
  {
    cBufFile open(dir / "f.DBG", false);
    {
      cBufFile source(dir / "f.c", false);
      source.GetDebugInfo().watches.clear();
    }
    EXPECT_EQ(ReadBytes(dir / "f.DBG"), kOwn);
  }
  EXPECT_EQ(ReadBytes(dir / "f.DBG"), kOwn);
}

}  // namespace

/*
 * Checks how a StdioChannel passes a program's output to a log and a terminal pane, and how it
 * answers requests for characters. Output goes through PutText, which asks a callback for the
 * pane. A request takes from the input file first, gets nothing once at its end, and then takes
 * typed keys. ProgramStarted begins a new run: the input file starts over, while the log and the
 * window are renewed only at the next output.
 */
#include "gui/datamodels/stdio_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/temp_dir.h"

namespace {

TEST(StdioLog, TruncatedAtTheFirstWriteOfEachProgramUnlessAppending) {
  TempDir dir;
  const std::string path = dir / "VK.OUT";
  WriteBytes(path, "old\n");
  struct Case {
    bool append;
    std::string afterTwoRuns;
  };
  // Without append the first write of the second run drops "run 1", and "more" is added because it
  // belongs to the same run. With append even the old contents stay.
  for (const Case& c : {Case{false, "run 2\nmore\n"}, Case{true, "old\nrun 1\nrun 2\nmore\n"}}) {
    WriteBytes(path, "old\n");
    StdioLog log;
    log.Configure(path, true, c.append);
    log.ProgramStarted();
    log.Write("run 1\n");
    log.ProgramStarted();
    log.Write("run 2\n");
    log.Write("more\n");
    EXPECT_EQ(ReadBytes(path), c.afterTwoRuns) << c.append;
  }
}

TEST(StdioLog, BytesAreKeptAsReceivedAndAFailureTurnsTheLogOff) {
  TempDir dir;
  StdioLog log;
  log.Configure(dir / "VK.OUT", true, false);
  // The length is given because the text holds a zero byte; without it the string would stop after
  // "b" and its newline.
  log.Write(std::string("a\r\nb\n\0c", 7));
  EXPECT_EQ(ReadBytes(dir / "VK.OUT"), std::string("a\r\nb\n\0c", 7));
  StdioLog off;
  off.Configure(dir / "VK.OUT", false, false);
  // A log that is off must not even truncate the file, so the bytes from before are still there.
  off.Write("x");
  EXPECT_EQ(ReadBytes(dir / "VK.OUT"), std::string("a\r\nb\n\0c", 7));
  StdioLog broken;
  broken.Configure(dir / "no-such-folder/VK.OUT", true, false);
  // Configure alone does not show the failure; the write cannot create the file and turns the log
  // off.
  broken.Write("x");
  EXPECT_FALSE(broken.enabled());
}

// A channel over a pane that exists once the window was opened.
struct ChannelFixture {
  // The callback makes the pane only when asked to open, and otherwise returns what exists,
  // perhaps null. It captures this, so a fixture must not be copied or moved.
  ChannelFixture()
      : channel([this](bool open) -> TerminalPane* {
          opens.push_back(open);
          if (open && pane == nullptr) {
            TerminalOptions o;
            o.maxRows = 4;
            o.maxCols = 20;
            pane = std::make_unique<TerminalPane>(o);
          }
          return pane.get();
        }) {}
  std::string Take(int requests) {
    std::string got;
    for (int k = 0; k < requests; ++k) {
      u8 byte = 0;
      got += channel.GetChar(&byte) ? std::string(1, static_cast<char>(byte)) : std::string("<none>");
    }
    return got;
  }
  std::unique_ptr<TerminalPane> pane;
  std::vector<bool> opens;
  StdioChannel channel;
};

TEST(StdioChannel, InputFileLinesEndInCrThenOneEmptyRequestThenTheKeys) {
  TempDir dir;
  struct Case {
    std::string file;
    int requests;
    std::string answers;
  };
  // "xy" and a newline answer five requests with x, y, CR, nothing and then the key k. CR LF in
  // the file gives a single CR, and an empty file goes straight to the empty request.
  const Case cases[] = {
      {"xy\n", 5, "xy\r<none>k"},
      {"a\r\nb", 5, "a\rb<none>k"},
      {"", 2, "<none>k"},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / "VK.IN", c.file);
    ChannelFixture f;
    f.channel.PutText("");  // opens the window
    // Typed before the first request, which shows that the file is served ahead of keys already
    // waiting.
    f.pane->TypeChar('k');
    f.channel.input().Configure(dir / "VK.IN", true);
    EXPECT_EQ(f.Take(c.requests), c.answers) << c.file;
  }
}

TEST(StdioChannel, InputFileStartsAgainWithEachProgramAndAMissingOneIsTurnedOff) {
  TempDir dir;
  WriteBytes(dir / "VK.IN", "ab");
  ChannelFixture f;
  f.channel.input().Configure(dir / "VK.IN", true);
  EXPECT_EQ(f.Take(1), "a");
  // One byte was taken before this; the next requests begin at "a" again instead of going on with
  // "b".
  f.channel.ProgramStarted();
  EXPECT_EQ(f.Take(3), "ab<none>");
  ChannelFixture missing;
  missing.channel.PutText("");
  missing.pane->TypeChar('k');
  missing.channel.input().Configure(dir / "NONE.IN", true);
  EXPECT_EQ(missing.Take(2), "<none>k");
  EXPECT_FALSE(missing.channel.input().enabled());
}

// An input file that is no regular file, too long, missing or a folder is
// never waited on nor read without end: the request gets nothing, the file
// input is turned off, its name is told once, and the keys answer.
TEST(StdioChannel, AnInputFileThatCannotBeReadIsToldOnceAndTheKeysAnswer) {
  TempDir dir;
  // Nobody writes to this fifo, so a plain blocking open for reading would hang the test.
  // /dev/zero below is the opposite case, a read that would not end.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
  // One byte over the limit; the same file is later written with exactly the limit, which must be
  // accepted.
  WriteBytes(dir / "long.in", std::string(StdinFile::kMaxBytes + 1, 'x'));
  for (const std::string& path :
       {dir / "fifo", dir / "folder", std::string("/dev/zero"), dir / "long.in", dir / "NONE.IN"}) {
    ChannelFixture f;
    std::vector<std::string> told;
    f.channel.onInputUnreadable = [&told](const std::string& name) { told.push_back(name); };
    f.channel.PutText("");
    f.pane->TypeChar('k');
    f.channel.input().Configure(path, true);
    EXPECT_EQ(f.Take(3), "<none>k<none>") << path;
    EXPECT_FALSE(f.channel.input().enabled()) << path;
    // Three requests were made but the name is told once, because the first one turned the input
    // off.
    EXPECT_EQ(told, std::vector<std::string>{path});
  }
  // A file of the greatest length is read whole.
  WriteBytes(dir / "long.in", std::string(StdinFile::kMaxBytes, 'x'));
  ChannelFixture f;
  f.channel.onInputUnreadable = [](const std::string& name) { ADD_FAILURE() << name; };
  f.channel.input().Configure(dir / "long.in", true);
  EXPECT_EQ(f.Take(2), "xx");
  EXPECT_TRUE(f.channel.input().enabled());
}

TEST(StdioChannel, FirstOutputOfAProgramOpensAndClearsTheWindow) {
  TempDir dir;
  ChannelFixture f;
  f.channel.log().Configure(dir / "VK.OUT", true, false);
  f.channel.PutText("one\r\n");
  f.channel.PutText("two");
  // Only the first output of a program asks for the window to be opened; the second passes false.
  EXPECT_EQ(f.opens, (std::vector<bool>{true, false}));
  EXPECT_EQ(f.pane->Cells(1).substr(0, 3), "two");
  // The start by itself clears nothing. "three" then lands in row 0, and the "two" in row 1 is
  // gone.
  f.channel.ProgramStarted();
  f.channel.PutText("three");
  EXPECT_EQ(f.pane->Cells(0).substr(0, 5), "three") << "cleared at the first output";
  EXPECT_EQ(f.pane->Cells(1).substr(0, 3), "   ");
  EXPECT_EQ(ReadBytes(dir / "VK.OUT"), "three");
}

TEST(StdioChannel, WithoutAutoOpenOnlyTheLogSeesOutputUntilTheWindowExists) {
  TempDir dir;
  ChannelFixture f;
  f.channel.set_auto_open(false);
  f.channel.log().Configure(dir / "VK.OUT", true, true);
  f.channel.PutText("lost ");
  EXPECT_EQ(f.pane, nullptr);
  // The callback is still asked, but with false, so it returns null and the text goes to the log
  // alone.
  EXPECT_EQ(f.opens, (std::vector<bool>{false}));
  EXPECT_EQ(ReadBytes(dir / "VK.OUT"), "lost ");
}

TEST(StdioChannel, KeysAreIgnoredWhileARequestIsServedAndEchoedInHalfDuplex) {
  ChannelFixture f;
  std::vector<int> counts;
  // Notes the number of waiting keys handed over after each accepted key.
  const auto send = [&](u8 count) { counts.push_back(count); };
  EXPECT_FALSE(f.channel.KeyTyped('a', send)) << "no window yet";
  f.channel.PutText("");
  EXPECT_TRUE(f.channel.KeyTyped('a', send));
  {
    // Keys are refused for as long as this object lives, so the inner block ends the refusal
    // before the next key.
    StdioChannel::ServingRequest serving(f.channel);
    EXPECT_FALSE(f.channel.KeyTyped('b', send));
  }
  // A key that arrives while the count of the one before is being sent.
  EXPECT_TRUE(f.channel.KeyTyped('c', [&](u8 count) {
    counts.push_back(count);
    EXPECT_FALSE(f.channel.KeyTyped('d', send));
  }));
  // The refused b and d were neither queued nor announced, which leaves counts 1 and 2 for a and
  // c.
  EXPECT_EQ(counts, (std::vector<int>{1, 2}));
  EXPECT_EQ(f.pane->keys().Count(), 2);
  f.channel.set_half_duplex(true);
  // The echo appears when a key is taken by a request, not when it is typed: both keys were queued
  // before half duplex was set and still show in the pane.
  EXPECT_EQ(f.Take(3), "ac<none>");
  EXPECT_EQ(f.pane->Cells(0).substr(0, 2), "ac");
}

}  // namespace

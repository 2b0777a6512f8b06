/*
 * Runs script lines against the watch, stdio and dump windows, with a fake session behind them.
 * Run parses each line, carries it out on the fixture's windows and returns what was printed; a
 * test that expects refusals also collects one failure text per parsed line. The windows and the
 * session keep their state between calls, so a later Run works on what the earlier ones left.
 */
#include "gui/shell/data_window_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "debug/watch_format.h"
#include "tests/gui_shell/data_window_fixture.h"

namespace {

class DataWindowScriptTest : public DataWindowFixture {
 protected:
  DataWindowScriptTest() { windows_.attach(&session_); }

  // Runs the lines; what they printed, and each line's failure (empty: done).
  std::string Run(const std::vector<std::string>& lines, std::vector<std::string>* failures = nullptr) {
    // Both kinds of line write to this one stream, so the printed text keeps the order of the
    // script.
    std::FILE* out = std::tmpfile();
    for (const std::string& text : lines) {
      ScriptParse parse = ParseScriptLine(text);
      EXPECT_TRUE(parse.line) << text << ": " << parse.error;
      // A line that does not parse adds no entry to failures, so the entries after it would move
      // up by one.
      if (!parse.line) continue;
      std::string why;
      if (parse.line->verb == ScriptVerb::kPrintWindow) {
        EXPECT_TRUE(PrintDataWindow(windows_, parse.line->text, out, &why)) << text;
      } else {
        why = RunDataWindowLine(windows_, *parse.line, out);
      }
      if (failures != nullptr) failures->push_back(why);
      else EXPECT_EQ(why, "") << text;
    }
    std::string printed;
    std::rewind(out);
    // An int keeps a byte of 0xFF apart from EOF.
    for (int c; (c = std::fgetc(out)) != EOF;) printed += static_cast<char>(c);
    std::fclose(out);
    return printed;
  }
};

TEST_F(DataWindowScriptTest, WatchLinesAddDeleteAndEvaluateOnce) {
  std::vector<std::string> failures;
  Run({"watch count", "watch count", "watch nothing", "evaluate total", "watch-delete", "watch-delete",
       "watch-delete"},
      &failures);
  // The evaluated expression went once its results were shown.
  EXPECT_EQ(failures, (std::vector<std::string>{"", "count is watched already.", "Unknown name 'nothing'.", "",
                                                "", "there is no watch", "there is no watch"}));
  // Each watch added and each evaluation ran the watches.
  EXPECT_EQ(session_.runs, 2);
  EXPECT_EQ(session_.lists.watches, std::vector<std::string>{});
  // The texts stay here whatever became of them: count was deleted, nothing was refused and total
  // was only evaluated.
  EXPECT_EQ(session_.lists.cbWatches, (std::vector<std::string>{"total", "count", "nothing"}));
}

TEST_F(DataWindowScriptTest, PrintWindowShowsTheWatchesAfterEachRunAndStop) {
  Run({"watch count", "evaluate total"});
  session_.stop = 2;
  windows_.stopped();
  const std::string printed = Run({"print-window watch"});
  auto line = [](const char* text, const char* value) {
    std::string shown = FormatWatchLine(text, "int", value);
    // Printed lines end without blanks, so the padding is cut here too.
    return shown.erase(shown.find_last_not_of(' ') + 1) + "\n";
  };
  const std::string header = "----------\nLine ";
  // The watch added ran the watches; the evaluated one showed once, then
  // went; the stop shows what is left.
  EXPECT_EQ(printed, header + "11, column 1\n" + line("count", "100 (0x0064)") + header + "11, column 1\n" +
                         line("count", "100 (0x0064)") + line("total", "101 (0x0065)") + header +
                         "12, column 1\n" + line("count", "200 (0x00C8)"));
  EXPECT_EQ(session_.lists.watches, std::vector<std::string>{"count"});
}

TEST_F(DataWindowScriptTest, StdinIsTypedIntoTheStdioWindow) {
  windows_.stdio().ProgramStarted();
  windows_.stdio().PutText("name? ");
  // The script holds a backslash and an n, which arrive as one carriage return: four keys in all,
  // with a count noted after each.
  Run({"stdin Ann\\n"});
  EXPECT_EQ(session_.counts, (std::vector<int>{1, 2, 3, 4}));
  std::string typed;
  for (u8 key = 0; windows_.stdio().GetChar(&key);) typed += static_cast<char>(key);
  EXPECT_EQ(typed, "Ann\r");
  // The prompt's trailing blank is dropped, and the typed keys do not show.
  EXPECT_EQ(Run({"print-window stdio"}), "name?\n");
}

TEST_F(DataWindowScriptTest, DumpPrintsTheLinesOfItsAddressInItsMode) {
  // Addresses round down to 16, so 12345 starts at 012340. Five digits give the six-digit form,
  // even with a leading zero. A length of 1 still prints eight lines, but from FFFF0 only 16 bytes
  // remain below 100000, hence one line.
  const struct {
    const char* line;
    size_t lines;
    const char* firstField;
  } cases[] = {
      {"dump 1000", 8, "1000"},       {"dump 12345", 8, "012340"},     {"dump 0E:E000 200", 16, "0e:e000"},
      {"dump 2000 1", 8, "2000"},     {"dump FFFF0 300", 1, "0ffff0"}, {"dump 0D000", 8, "00d000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string printed = Run({c.line});
    std::vector<std::string> lines;
    // Text after the last newline is not counted, so each line has to be ended.
    for (size_t at = 0, next; (next = printed.find('\n', at)) != std::string::npos; at = next + 1)
      lines.push_back(printed.substr(at, next - at));
    ASSERT_EQ(lines.size(), c.lines);
    EXPECT_EQ(lines[0].substr(0, lines[0].find(' ')), c.firstField);
  }
  std::vector<std::string> failures;
  // Written with four digits, E000 is refused.
  Run({"dump E000"}, &failures);
  EXPECT_EQ(failures, std::vector<std::string>{"logical address error"});
  windows_.attach(nullptr);
  // Run appends, so the entry of the refused dump has to go first.
  failures.clear();
  Run({"dump 100", "stdin x", "watch y", "print-window dump"}, &failures);
  EXPECT_EQ(failures, (std::vector<std::string>{"no debug session runs", "no debug session runs",
                                                "no debug session runs", "no such window"}));
}

}  // namespace

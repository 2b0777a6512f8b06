// The stdio log options as the debugger options dialog sets them, and what
// two runs of a program on the simulated board then leave: the log file it
// names (started anew at each run, or appended to) and the stdio window
// (opened by the first output, or left closed).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "compcore/project/project_live_options.h"
#include "gui/shell/data_window_set.h"
#include "gui/shell/script_runner.h"
#include "tests/gui_shell/desktop_fixture.h"

namespace {

struct LogCase {
  const char* logStdio;
  const char* appendLog;
  const char* autoOpenStdio;
  const char* logName;
  int runsLogged;  // the program's output found in the log this many times
  bool windowOpened;
};
void PrintTo(const LogCase& c, std::ostream* out) {
  *out << "log " << c.logStdio << " append " << c.appendLog << " auto open " << c.autoOpenStdio << " " << c.logName;
}

class StdioLogOptionsTest : public DesktopTest, public testing::WithParamInterface<LogCase> {
 protected:
  ~StdioLogOptionsTest() override {
    gLogStdio = gAppendStdioLog = 0;
    gAutoOpenStdio = 1;
  }
  // Runs the lines as a script; its status, what it printed in printed_.
  int Run(const std::vector<std::string>& lines) {
    std::FILE* out = std::tmpfile();
    ScriptRunner runner(desktop, "log.vks", lines, out);
    runner.start();
    const int status = QApplication::exec();
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) printed_ += static_cast<char>(c);
    std::fclose(out);
    return status;
  }
  std::string printed_;
};

TEST_P(StdioLogOptionsTest, TwoRunsLeaveTheLogAndTheWindowTheDialogAskedFor) {
  const LogCase& c = GetParam();
  const std::string source = Write("out.c", "main()\n{\n   printf(\"ran\\n\");\n}\n");
  const std::string log = dir.path() + "/" + c.logName;
  std::vector<std::string> lines = {"command Options/Debugger...",
                                    std::string("answer outputFile=") + log + " logStdio=" + c.logStdio +
                                        " appendLog=" + c.appendLog + " autoOpenStdio=" + c.autoOpenStdio + " ok",
                                    "open " + source};
  for (int run = 0; run < 2; ++run) {
    for (const char* line : {"command Compile/Compile", "wait-stop", "command Run/Run (Checked)", "wait-stop"})
      lines.emplace_back(line);
  }
  ASSERT_EQ(Run(lines), 0) << printed_;

  std::string logged;
  for (int run = 0; run < c.runsLogged; ++run) logged += "ran\n";
  EXPECT_EQ(std::filesystem::exists(log), c.runsLogged > 0);
  EXPECT_EQ(Read(log), logged);
  // Nothing else took the output.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path() == log || entry.path().extension() != ".OUT") << entry.path();
  EXPECT_EQ(desktop.dataWindows().stdioWindow() != nullptr, c.windowOpened);
  if (app.state().debug != DebugState::kIdle) window().action(30)->trigger();
}

INSTANTIATE_TEST_SUITE_P(DebuggerOptions, StdioLogOptionsTest,
                         testing::Values(LogCase{"1", "0", "1", "VK.OUT", 1, true},
                                         LogCase{"1", "1", "1", "VK.OUT", 2, true},
                                         LogCase{"0", "1", "1", "VK.OUT", 0, true},
                                         LogCase{"1", "1", "0", "run.log", 2, false}));

}  // namespace

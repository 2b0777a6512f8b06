// What the layers below a subcommand throw never ends the stage tool: a file
// read of the compiler (#ximport, #use), the compiler itself, the watch
// compiler, the link and a save each throw an exception nobody foresaw; the
// subcommand says so with the numbered message of an unforeseen failure and
// goes on (a script with its next line, a compile once the fault is gone).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/resource_module.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "tests/common/layer_faults.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"
#include "tests/stage/stage_in_process.h"
#include "tools/vekstage/stage_command.h"

namespace {

class StageBoundaryTest : public testing::Test {
 protected:
  ~StageBoundaryTest() override { ResetCompileSession(); }

  using Fault = std::function<std::shared_ptr<void>()>;
  // Runs the subcommand as the stage tool's main does, in this process, with
  // the fault made once every module is at its start.
  static StageRun Stage(const std::string& name, const std::vector<std::string>& operands, const Fault& fault = {}) {
    return RunStageInProcess(name, operands, fault);
  }
  // The start of message 9850's text.
  static std::string Unforeseen() {
    const std::string text = LoadResString(kMsgUnforeseenFailure);
    return "error " + std::to_string(kMsgUnforeseenFailure) + ": " + text.substr(0, text.find('%'));
  }
  // A fresh output folder for each compile.
  std::string OutFolder() { return dir / "out-" + std::to_string(++outputs_); }

  ScopedResourceModule module{OpenEnglishModule()};
  TempDir dir;

 private:
  int outputs_ = 0;
};

// A compile whose file read (#ximport, a library's #use) or whose compiler
// throws ends with the numbered message, and the same compile works once the
// fault is gone.
TEST_F(StageBoundaryTest, ACompileThatThrowsEndsWithTheNumberedMessage) {
  WriteBytes(dir / "blob.bin", "0123456789");
  const std::string imports = dir / "imports.c";
  WriteBytes(imports, "#ximport \"" + (dir / "blob.bin") + "\" blob\nmain() { long at; at = blob; }\n");
  const std::string uses = dir / "uses.c";
  WriteBytes(uses, "main() { int d; d = isdigit('5'); }\n");
  struct Case {
    const char* layer;
    std::string source;
    Fault fault;
    std::string said;
  } const cases[] = {
      {"the #ximport read", imports, [] { return std::make_shared<ScopedReadFault>("blob.bin"); },
       "the medium of blob.bin went away"},
      {"the read of a library a #use names", uses, [] { return std::make_shared<ScopedReadFault>("ctype.lib"); },
       "the medium of ctype.lib went away"},
      {"the compiler", uses, [] { return std::make_shared<ScopedCompilerFault>([] { return !InWatchCompile(); }); },
       "the code generator lost its operand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    const StageRun failed = Stage("compile", {"--out", OutFolder(), c.source}, c.fault);
    EXPECT_EQ(failed.status, kStageFailed);
    EXPECT_NE(failed.err.find("vekstage compile: " + Unforeseen()), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find(c.said), std::string::npos) << failed.err;
    const StageRun works = Stage("compile", {"--out", OutFolder(), c.source});
    EXPECT_EQ(works.status, kStageOk) << works.err;
  }
}

// In a debug session, a watch whose compile throws and a watch whose code the
// link fails to send are each refused with the numbered message; the script
// goes on, and the same watch works at the third try.
TEST_F(StageBoundaryTest, ADebugScriptLineThatThrowsIsRefusedAndTheScriptGoesOn) {
  const std::string program = dir / "count.c";
  WriteBytes(program, "int k;\nmain() {\n  for (k = 0; k < 5; ++k) {\n    k = k;\n  }\n}\n");
  const std::string script = dir / "watch.txt";
  WriteBytes(script, "break " + program + ":4\nrun\nwait-stop\nwatch k + 40\nwatch k + 40\nwatch k + 40\nstep\n");
  // The first watch compile throws; the second arms the link, whose next
  // frame (the watch's code) throws.
  enum class Step { kCompile, kArmLink, kLinkArmed, kDone } step = Step::kCompile;
  const auto compiles = [&step] {
    if (!InWatchCompile()) return false;
    if (step == Step::kCompile) {
      step = Step::kArmLink;
      return true;
    }
    if (step == Step::kArmLink) step = Step::kLinkArmed;
    return false;
  };
  const auto sends = [&step] {
    if (step != Step::kLinkArmed) return false;
    step = Step::kDone;
    return true;
  };
  struct Both {
    Both(std::function<bool()> compiles, std::function<bool()> sends)
        : compiler(std::move(compiles)), link(std::move(sends)) {}
    ScopedCompilerFault compiler;
    ScopedLinkFault link;
  };
  const auto faults = [&] { return std::make_shared<Both>(compiles, sends); };
  const StageRun run = Stage("debug", {"--sim", "--script", script, program}, faults);
  EXPECT_EQ(step, Step::kDone);
  EXPECT_EQ(run.status, kStageFailed) << run.err;  // two lines refused
  EXPECT_NE(run.err.find("script line 4: " + Unforeseen() + "the code generator lost its operand"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("script line 5: " + Unforeseen() + "the line's driver failed"), std::string::npos) << run.err;
  // The third watch shows k + 40 at the stop, and the step after it stops again.
  EXPECT_NE(run.out.find("40 (0x0028)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("> step\nstopped at"), std::string::npos) << run.out;
}

// An edit script whose save throws reports its line with the numbered
// message, goes on, and saves at the next try.
TEST_F(StageBoundaryTest, AnEditLineThatThrowsIsReportedAndTheScriptGoesOn) {
  const std::string file = dir / "e.c";
  WriteBytes(file, "int x;\n");
  const std::string script = dir / "edit.txt";
  WriteBytes(script, "goto 1 1\ntype int y;\\n\nsave\ntype z\n");
  {
    const StageRun failed = Stage("edit", {script, file}, [] { return std::make_shared<ScopedSaveFault>(); });
    EXPECT_EQ(failed.status, kStageFailed);
    EXPECT_NE(failed.err.find(script + ":3: " + Unforeseen() + "a file could not be read or written"),
              std::string::npos)
        << failed.err;
    // The line after the failed save ran.
    EXPECT_NE(failed.out.find("2|zint x;"), std::string::npos) << failed.out;
    EXPECT_EQ(ReadBytes(file), "int x;\n");
  }
  const StageRun works = Stage("edit", {script, file});
  EXPECT_EQ(works.status, kStageOk) << works.err;
  EXPECT_EQ(ReadBytes(file), "int y;\nint x;\n");
}

// Stands for another program that changes the edited file while the edit has
// it open: at the first message box (the script's find that finds nothing).
class ChangeAtTheFirstBox : public RecordingUi {
 public:
  explicit ChangeAtTheFirstBox(std::function<void()> change) : change_(std::move(change)) { SetUi(this); }
  ~ChangeAtTheFirstBox() override { SetUi(nullptr); }
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    if (change_) std::exchange(change_, nullptr)();
    return RecordingUi::MessageBox(text, caption, flags);
  }

 private:
  std::function<void()> change_;
};

// A file that another program wrote, or swapped for a symbolic link, while
// the edit had it open is not saved over: the save is refused and said, and
// the file (and the link's file) keeps what the other program left.
TEST_F(StageBoundaryTest, AnEditRefusesToSaveOverAFileChangedSinceItWasRead) {
  const std::string file = dir / "c.c";
  const std::string elsewhere = dir / "elsewhere.c";
  const std::string script = dir / "edit.txt";
  WriteBytes(script, "type int y;\\n\nfind nothing-like-this\nsave\n");
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* left;  // what the file reads after the edit
  } cases[] = {
      {"written", [&] { WriteBytes(file, "their text, longer\n"); }, "their text, longer\n"},
      {"swapped for a link",
       [&] {
         std::filesystem::remove(file);
         EXPECT_EQ(::symlink(elsewhere.c_str(), file.c_str()), 0);
       },
       "not to be written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(file);
    WriteBytes(file, "int x;\n");
    WriteBytes(elsewhere, "not to be written\n");
    const StageRun run =
        Stage("edit", {script, file}, [&c] { return std::make_shared<ChangeAtTheFirstBox>(c.change); });
    EXPECT_EQ(run.status, kStageFailed);
    EXPECT_NE(run.err.find("vekstage edit: " + file + " was changed on disk since it was read: not saved"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(file), c.left);
    EXPECT_EQ(ReadBytes(elsewhere), "not to be written\n");
    EXPECT_NE(run.out.find("modified yes"), std::string::npos) << run.out;
  }
  // Unchanged, the file is saved.
  std::filesystem::remove(file);
  WriteBytes(file, "int x;\n");
  const StageRun works = Stage("edit", {script, file});
  EXPECT_EQ(works.status, kStageOk) << works.err;
  EXPECT_EQ(ReadBytes(file), "int y;\nint x;\n");
}

}  // namespace

// Every source file of the libraries that defines a mutable global (a name
// g...) registers the reset that puts it back (a SessionReset in the same
// file), so one call resets a whole session and no new global escapes it.
// The few files listed below hold state of the process, not of a session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Files whose globals no session reset touches, and why.
const std::map<std::string, const char*> kProcessState = {
    {"platform/safe_file_write.cpp", "a counter that keeps temporary names apart; a test hook in place of rename"},
    {"platform/ui_facade.cpp", "the process's user interface"},
    {"platform/file_read.cpp", "a test hook in place of the system's read"},
    {"platform/test_clock.cpp", "the clock tests move by hand"},
    {"platform/ms_deadline.cpp", "a test hook for the clock's tick"},
    {"platform/settings_store.cpp",
     "the settings file named on the command line, the open write batch and the reports of files kept aside"},
    {"support/kx_string.cpp", "the interned strings, started and ended by whoever runs compiles"},
    {"support/message_catalogue.cpp", "the language module loaded at start-up"},
    {"support/seam.cpp", "whether the program's standard answers are set, once for the process"},
    {"session/program_load.cpp", "the link of the load in progress, set and cleared by its scope"},
    {"link/connection.cpp", "a test hook that sees every frame sent"},
    {"gui/editor/text_store.cpp", "test hooks in place of the system's reads and writes"},
    {"gui/panes/pane_model.cpp", "the host a pane without a window talks to"},
    {"gui/messages/message_pane.cpp", "the port of a message pane without a window"},
};

// A definition at namespace scope: a type, then a name g..., then an
// initialiser or nothing, then ';'. Declarations, constants and aliases are not.
const std::regex kGlobalDefinition(
    R"(^(?!extern\b|using\b|typedef\b|return\b|namespace\b|const\b|constexpr\b|static\s+const|static\s+constexpr|template\b|struct\b|class\b|enum\b|#)(?:static\s+|inline\s+|thread_local\s+)*[A-Za-z_][\w:<>, \*]*?[\s\*&]+(g[A-Z]\w*)\s*(?:\[[^\]]*\])*\s*(?:=[^;(]*|\{[^;]*\})?;)");

bool IsLibrarySource(const fs::path& relative) {
  static const char* const kNotLibraries[] = {"build", "tests", "tools", "bench", "target", "examples", "resources"};
  const std::string top = relative.begin()->string();
  if (top.empty() || top[0] == '.') return false;
  for (const char* skip : kNotLibraries) {
    if (top == skip) return false;
  }
  return relative.extension() == ".cpp";
}

// The globals a file defines, by the pattern above.
std::vector<std::string> GlobalsDefined(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream lines(text);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, match, kGlobalDefinition)) names.push_back(match[1]);
  }
  return names;
}

TEST(ResetRegistry, EveryFileWithGlobalsRegistersItsReset) {
  const fs::path root = VEK_SOURCE_DIR;
  std::vector<std::string> missing;
  int filesWithGlobals = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && (relative.string() == "build" || relative.filename().string()[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsLibrarySource(relative)) continue;
    std::ifstream in(it->path());
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> globals = GlobalsDefined(text.str());
    if (globals.empty()) continue;
    ++filesWithGlobals;
    if (text.str().find("SessionReset") != std::string::npos || kProcessState.count(relative.string()) != 0) continue;
    missing.push_back(relative.string() + " (" + globals.front() + ")");
  }
  EXPECT_GT(filesWithGlobals, 50) << "the scan found too few files: is VEK_SOURCE_DIR right?";
  for (const std::string& file : missing) ADD_FAILURE() << file << " defines state but registers no SessionReset";
}

// A registration is constant data in the registry's link section: one declared
// without VEK_SESSION_RESET would compile and never run.
TEST(ResetRegistry, EveryRegistrationIsPlacedInTheRegistrysSection) {
  const fs::path root = VEK_SOURCE_DIR;
  const std::regex declaration(R"(\bSessionReset\s+k\w*\s*\()");
  int registrations = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = fs::relative(it->path(), root);
    if (it->is_directory() && (relative.string() == "build" || relative.filename().string()[0] == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || relative.extension() != ".cpp") continue;
    std::ifstream in(it->path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (!std::regex_search(line, declaration)) continue;
      ++registrations;
      EXPECT_EQ(line.rfind("VEK_SESSION_RESET ", 0), 0u) << relative.string() << ":" << number << ": " << line;
    }
  }
  EXPECT_GT(registrations, 100) << "the scan found too few registrations: is VEK_SOURCE_DIR right?";
}

TEST(ResetRegistry, ThePatternTellsDefinitionsFromOtherLines) {
  const std::string text =
      "i16 gDepth = 0;\n"
      "static std::vector<int> gList;\n"
      "u8 gFlags[3] = {0, 0, 0};\n"
      "extern i16 gOther;\n"
      "const int gLimit = 4;\n"
      "  gDepth = 1;\n"
      "int Count(int gN);\n";
  EXPECT_EQ(GlobalsDefined(text), (std::vector<std::string>{"gDepth", "gList", "gFlags"}));
}

TEST(ResetRegistry, ListedFilesStillHoldGlobals) {
  // An entry whose file no longer defines a global is stale.
  const fs::path root = VEK_SOURCE_DIR;
  for (const auto& [file, why] : kProcessState) {
    std::ifstream in(root / file);
    ASSERT_TRUE(in) << file << " (" << why << ") is listed but does not exist";
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(GlobalsDefined(text.str()).empty()) << file << " is listed but defines no global";
  }
}

}  // namespace

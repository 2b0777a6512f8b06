// SetTargetCpu (codegen/target_cpu.cpp) is the one writer of the processor
// kind and of the selections that follow from it; only their own files set
// their start-up values. Tests set up their fixtures as they need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kFolders[] = {"platform", "resources", "support", "isa",     "image", "compcore", "codegen",
                                "link",     "debug",     "sim",     "session", "gui",   "tools",    "bench"};

struct Writer {
  const char* what;
  const char* name;  // the variable or function
  std::regex pattern;
  std::set<std::string> owners;  // files that may write it besides SetTargetCpu's
};

std::vector<Writer> Writers() {
  // A call, not the function's declaration or definition.
  auto call = [](const char* name) {
    return std::regex(std::string(R"(^(?!.*\bvoid\s+)") + name + R"(\b).*\b)" + name + R"(\s*\(\s*\))");
  };
  auto assignment = [](const char* name) { return std::regex(std::string(R"(\b)") + name + R"(\s*=[^=])"); };
  return {
      {"the processor kind", "gTargetCpuKind", assignment("gTargetCpuKind"), {"isa/cpu_kind.cpp"}},
      {"the memory configuration", "gMemoryConfiguration", assignment("gMemoryConfiguration"),
       {"codegen/memory_config.cpp"}},
      {"the condition names", "gConditionNames", assignment("gConditionNames"),
       {"isa/cpu_kind.cpp", "asm/asm_tables.cpp"}},
      {"the instruction set", "SelectInstructionSet", call("SelectInstructionSet"), {}},
      {"the decode pages", "SelectDisasmTables", call("SelectDisasmTables"), {}},
      {"the length tables", "SelectLengthTables", call("SelectLengthTables"), {}},
      {"the TARGETCPU macro", "DefineTargetCpuMacro", call("DefineTargetCpuMacro"),
       {"compcore/input/macro_define.cpp"}},
  };
}

bool LineWrites(const Writer& writer, const std::string& line) {
  const std::string code = line.substr(0, line.find("//"));
  return code.find(writer.name) != std::string::npos && std::regex_search(code, writer.pattern);
}

// Where a pattern is found in the code (comments dropped), "FILE:LINE".
std::vector<std::string> Places(const Writer& writer) {
  const fs::path root = VEK_SOURCE_DIR;
  std::vector<std::string> places;
  for (const char* folder : kFolders) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (file == "codegen/target_cpu.cpp" || writer.owners.count(file) != 0) continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        if (LineWrites(writer, line)) places.push_back(file + ":" + std::to_string(number));
      }
    }
  }
  return places;
}

TEST(ProcessorKindWriters, OnlySetTargetCpuSwitchesTheProcessor) {
  for (const Writer& writer : Writers()) {
    std::ostringstream found;
    for (const std::string& place : Places(writer)) found << place << ' ';
    EXPECT_EQ(found.str(), "") << writer.what << " is written outside SetTargetCpu";
  }
}

TEST(ProcessorKindWriters, TheScanSeesAWriter) {
  // SetTargetCpu writes each one (the condition names through the instruction
  // set); declarations, comparisons and comments are no writes.
  std::vector<std::string> lines;
  std::ifstream in(fs::path(VEK_SOURCE_DIR) / "codegen/target_cpu.cpp");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  for (const Writer& writer : Writers()) {
    if (std::string(writer.name) == "gConditionNames") continue;
    bool seen = false;
    for (const std::string& line : lines) seen = seen || LineWrites(writer, line);
    EXPECT_TRUE(seen) << writer.what;
    EXPECT_FALSE(LineWrites(writer, std::string("void ") + writer.name + "();"));
    EXPECT_FALSE(LineWrites(writer, std::string("if (") + writer.name + " == x) return;"));
    EXPECT_FALSE(LineWrites(writer, std::string("// ") + writer.name + " = x;"));
  }
}

}  // namespace

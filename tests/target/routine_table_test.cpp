// Every routine of the code generator's table is defined by the target
// library: a module of the library index declares it, and linking it for each
// of its processors defines the label without a problem. Every name the code
// generator and the front end call directly is in the table, and every
// routine of the table is entered by some run of this folder's tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "tests/target/rt_runner.h"

namespace {

std::string ReadSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A name the code calls straight from a string, not through a name of
// runtime_names.h: the calls of run-time routines by name.
TEST(RoutineTable, EveryRoutineNameCalledInTheCompilerIsInTheTable) {
  const std::regex call(R"re((?:EmitRuntimeCall|CallRuntimeRoutine|EmitJumpToRoutine|ReferenceLabel)\(\s*"([^"]+)")re");
  int found = 0;
  for (const char* folder : {"codegen", "frontend"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VEK_SOURCE_DIR) / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::string text = ReadSource(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        ++found;
        std::string name = (*it)[1];
        EXPECT_NE(FindRuntimeRoutine(name), nullptr)
            << name << " (" << entry.path().filename().string() << ") is called but not in the routine table";
      }
    }
  }
  EXPECT_GT(found, 10) << "the calls were not found: the pattern no longer matches the code";
}

// At the end of a run of the whole folder: each routine was entered on each
// of its processors.
class EveryRoutineRuns : public ::testing::Environment {
 public:
  void TearDown() override {
    const std::string filter = ::testing::GTEST_FLAG(filter);
    if (filter != "*" && !filter.empty()) return;  // a part of the tests ran
    const auto& reached = RoutinesReached();
    for (const RuntimeRoutine& routine : RuntimeRoutines()) {
      for (CpuKind cpu : {CpuKind::Z180, CpuKind::Quendle}) {
        if (!RuntimeRoutineOn(routine, cpu)) continue;
        EXPECT_EQ(reached.count({cpu, routine.name}), 1u)
            << routine.name << " is run by no test on " << CpuKindName(cpu);
      }
    }
  }
};
const auto* const kEveryRoutineRuns = ::testing::AddGlobalTestEnvironment(new EveryRoutineRuns);

TEST(RoutineTable, EveryRoutineIsDefinedByTheLibraryOnItsProcessors) {
  const TargetLibrary& library = TargetLibrary::Get();
  for (const RuntimeRoutine& routine : RuntimeRoutines()) {
    std::string name = routine.name;
    const TargetModule* module = library.ModuleOf(name);
    ASSERT_NE(module, nullptr) << name << " is declared by no module of the library";
    for (CpuKind cpu : {CpuKind::Z180, CpuKind::Quendle}) {
      if (!RuntimeRoutineOn(routine, cpu)) continue;
      const RtImage& image = LinkRoutines(cpu, {name});
      EXPECT_TRUE(image.problems.empty()) << name << " on " << CpuKindName(cpu) << ": " << image.problems.front();
      EXPECT_EQ(image.labels.count(name), 1u) << name << " is not defined on " << CpuKindName(cpu);
    }
  }
}

TEST(RoutineTable, NamesAreUniqueAndTheLibraryDeclaresEachNameOnce) {
  std::set<std::string> seen;
  for (const RuntimeRoutine& routine : RuntimeRoutines()) {
    EXPECT_TRUE(seen.insert(routine.name).second) << routine.name << " twice in the table";
    EXPECT_EQ(FindRuntimeRoutine(routine.name), &routine);
  }
  EXPECT_EQ(FindRuntimeRoutine("no_such_routine"), nullptr);
  // Near misses (a label cut short or made longer, before the first and after
  // the last) find what a walk through the table finds.
  const auto walk = [](const std::string& name) -> const RuntimeRoutine* {
    for (const RuntimeRoutine& routine : RuntimeRoutines()) {
      if (name == routine.name) return &routine;
    }
    return nullptr;
  };
  for (const RuntimeRoutine& routine : RuntimeRoutines()) {
    const std::string name = routine.name;
    for (const std::string& near : {name.substr(0, name.size() - 1), name + "_", std::string(" ") + name, name + "~"}) {
      EXPECT_EQ(FindRuntimeRoutine(near), walk(near)) << near;
    }
  }
  EXPECT_EQ(FindRuntimeRoutine(""), nullptr);
  std::set<std::string> declared;
  for (const TargetModule& module : TargetLibrary::Get().modules()) {
    for (const std::string& name : module.names) {
      EXPECT_TRUE(declared.insert(name).second) << name << " declared by two modules";
    }
  }
}

TEST(RoutineTable, ThePrologueLibraryComesFirstAndUsesEveryRunTimeLibrary) {
  const std::vector<std::string>& libraries = TargetLibrary::Get().libraries();
  ASSERT_FALSE(libraries.empty());
  EXPECT_EQ(libraries.front(), "default.h");
  std::ifstream in(std::string(VEK_SOURCE_DIR) + "/target/default.h");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t i = 1; i < libraries.size(); ++i) {
    EXPECT_NE(text.find("#use \"" + libraries[i] + "\""), std::string::npos) << libraries[i] << " is not used";
  }
}

}  // namespace

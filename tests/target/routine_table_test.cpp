// Every routine of the code generator's table is defined by the target
// library: a module of the library index declares it, and linking it for each
// of its processors defines the label without a problem.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "tests/target/rt_runner.h"

namespace {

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

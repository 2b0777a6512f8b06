// Every routine of the code generator's table is defined by the target
// library: a module of the library index declares it, and linking it for each
// of its processors defines the label without a problem.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "tests/target/rt_runner.h"

namespace {

// Routines of the table that the library does not define yet: the float
// arithmetic and the conversions to and from float. The list only shrinks: a
// name defined by the library must leave it.
const std::set<std::string> kNotYetWritten = {
    "F_add", "F_sub", "F_mul", "F_div", "F_neg", "F_not", "cf_eq", "cf_ne", "cf_lt", "cf_le", "cf_gt",
    "cf_ge", "flt_0", "I__F",  "U__F",  "L__F",  "G__F",  "F__I",  "F__U",  "F__L",  "F__G",  "Hc_Bf",
    "Hi_Bf", "Hu_Bf", "Bl_Bf", "Bg_Bf", "Bf_Hc", "Bf_Hi", "Bf_Hu", "Bf_Bl", "Bf_Bg",
};

TEST(RoutineTable, EveryRoutineIsDefinedByTheLibraryOnItsProcessors) {
  const TargetLibrary& library = TargetLibrary::Get();
  for (const RuntimeRoutine& routine : RuntimeRoutines()) {
    std::string name = routine.name;
    const TargetModule* module = library.ModuleOf(name);
    if (kNotYetWritten.count(name) != 0) {
      EXPECT_EQ(module, nullptr) << name << " is defined now: take it off the list";
      continue;
    }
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

// The standard library for programs: every function a module declares is
// described for the function help and called by the programs that compile
// and link the whole library on both processors (tests/programs
// library_all_*.c); helpers, whose names end in '_', are left out.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "tests/target/target_library.h"

namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(std::string(VEK_SOURCE_DIR) + "/" + path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool IsStandardLibrary(const std::string& library) {
  return library.size() > 4 && library.substr(library.size() - 4) == ".lib" && library.rfind("rt_", 0) != 0;
}

// The identifiers of the text.
std::set<std::string> Identifiers(const std::string& text) {
  std::set<std::string> names;
  static const std::regex word("[A-Za-z_][A-Za-z_0-9]*");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

// The function names of the description blocks: the first word of the line
// after each marker line.
std::set<std::string> DescribedNames(const std::string& text) {
  std::set<std::string> names;
  static const std::regex block("/\\* START FUNCTION DESCRIPTION[^\\n]*\\n\\s*([A-Za-z_][A-Za-z_0-9]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1].str());
  return names;
}

TEST(StandardLibrary, EveryFunctionIsDescribedAndCalledByTheLibraryPrograms) {
  const TargetLibrary& library = TargetLibrary::Get();
  std::set<std::string> called = Identifiers(ReadSource("tests/programs/library_all_1.c"));
  std::set<std::string> more = Identifiers(ReadSource("tests/programs/library_all_2.c"));
  called.insert(more.begin(), more.end());
  int functions = 0;
  std::set<std::string> libraries;
  for (const TargetModule& module : library.modules()) {
    if (!IsStandardLibrary(module.library)) continue;
    libraries.insert(module.library);
    std::set<std::string> described = DescribedNames(ReadSource("target/lib/" + module.library));
    for (const std::string& name : module.names) {
      if (name.back() == '_') continue;
      ++functions;
      EXPECT_EQ(described.count(name), 1u) << name << " of " << module.library << " has no description";
      EXPECT_EQ(called.count(name), 1u) << name << " of " << module.library << " is not called by library_all_*.c";
    }
  }
  EXPECT_EQ(libraries, (std::set<std::string>{"ctype.lib", "math.lib", "stdio.lib", "stdlib.lib", "string.lib",
                                               "timing.lib", "xmem.lib"}));
  EXPECT_GT(functions, 60);
}

TEST(StandardLibrary, DescriptionsAreOfDeclaredFunctions) {
  const TargetLibrary& library = TargetLibrary::Get();
  std::set<std::string> declared;
  for (const TargetModule& module : library.modules()) declared.insert(module.names.begin(), module.names.end());
  for (const std::string& file : library.libraries()) {
    if (!IsStandardLibrary(file)) continue;
    for (const std::string& described : DescribedNames(ReadSource("target/lib/" + file)))
      EXPECT_EQ(declared.count(described), 1u) << described << " is described in " << file << " but declared by no module";
  }
}

}  // namespace

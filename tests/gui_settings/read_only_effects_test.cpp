// The options the desktop reads but never writes back: the effect tables'
// inventory sees only what the desktop writes, so every read-only entry of the
// settings tables must have a row, a reason or an open line there by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gui/settings/settings_tables.h"

namespace {

const std::filesystem::path kEffectTables = std::filesystem::path(VEK_SOURCE_DIR) / "tests/desktop/settings_effects";

// Field `at` (0-based) of a |-separated line.
std::string FieldOf(const std::string& line, int at) {
  std::size_t start = 0;
  for (int i = 0; i < at; ++i) {
    start = line.find('|', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return line.substr(start, line.find('|', start) - start);
}

// SECTION|KEY of every row, reason and open line of the effect tables.
std::set<std::string> NamedOptions() {
  std::set<std::string> named;
  for (const auto& entry : std::filesystem::directory_iterator(kEffectTables)) {
    const std::string ext = entry.path().extension().string();
    const int sectionAt = ext == ".rows" ? 1 : ext == ".why" || ext == ".open" ? 0 : -1;
    if (sectionAt < 0) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') named.insert(FieldOf(line, sectionAt) + "|" + FieldOf(line, sectionAt + 1));
  }
  return named;
}

TEST(ReadOnlyEffects, EveryReadOnlyOptionIsInTheEffectTables) {
  const std::set<std::string> named = NamedOptions();
  ASSERT_FALSE(named.empty()) << kEffectTables;
  int readOnly = 0;
  ForEachSettingsTable([&](const auto& table, auto&) {
    for (const auto& field : table) {
      if ((field.spec.flags & kReadOnly) == 0) continue;
      ++readOnly;
      const std::string section = field.spec.section;
      const std::string key = field.spec.key;
      EXPECT_TRUE(named.count(section + "|" + key) || named.count("*|" + key) || named.count(section + "|*"))
          << section << "|" << key << " has no row, reason or open line";
    }
  });
  EXPECT_GT(readOnly, 0);
}

}  // namespace

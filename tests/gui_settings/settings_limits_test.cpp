// Every numeric value of the settings store at the limits of a DWORD and at
// the edges of its range: reading never overflows (the sanitizer build stops
// at the first that does), and a value is taken as stored or, out of range,
// gives its default and is listed; none is cut to its home's width.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/settings/app_settings.h"
#include "gui/settings/settings_tables.h"
#include "gui/settings/setting_values.h"
#include "tests/gui_settings/settings_file_fixture.h"

namespace {

using SettingsLimitsTest = SettingsFileTest;

// The stored values tried: a DWORD's limits, the edges of the 8-, 16- and
// 20-bit homes and ranges, and small ones.
const std::vector<i32> kStored = {INT32_MIN, INT32_MIN + 1, INT16_MIN - 1, INT16_MIN, -2, -1, 0, 1, 72, 73, 255,
                                  256, 1000, 1001, INT16_MAX, INT16_MAX + 1, 0xFFFFF, 0x100000, INT32_MAX - 1,
                                  INT32_MAX};

// Writes the value to every DWORD the reader takes: the tables' numbers, the
// fonts' and placements' values and the histories' counts.
void StoreEverywhere(i32 value) {
  SettingsWriteBatch once;
  ForEachSettingsTable([value](const auto& table, auto&) {
    for (const auto& entry : table) {
      const SettingSpec& spec = entry.spec;
      ScopedKey key(SettingsKeyPath(spec.section));
      switch (spec.type) {
        case SettingType::kNumber:
        case SettingType::kSwitch:
        case SettingType::kRingRows: WriteDwordValue(key.get(), spec.key, value); break;
        case SettingType::kPaneLook:
          for (const char* name : {"Font Height", "Font Weight", "Character Set"}) WriteDwordValue(key.get(), name, value);
          break;
        case SettingType::kPlacement:
          // A rectangle that is one whenever the value is not 0.
          for (const char* name : {"Left", "Top", "Open"}) WriteDwordValue(key.get(), name, value);
          for (const char* name : {"Right", "Bottom"}) WriteDwordValue(key.get(), name, 0);
          break;
        case SettingType::kHistory:
          WriteDwordValue(key.get(), (std::string("Number of ") + spec.key + " Strings").c_str(), value);
          break;
        default: break;
      }
    }
  });
}

bool Listed(const std::vector<SettingsFallback>& fallbacks, const char* section, const std::string& key) {
  for (const SettingsFallback& f : fallbacks)
    if (f.section == section && f.key == key) return true;
  return false;
}

TEST_F(SettingsLimitsTest, EveryNumberIsTakenWithinItsRangeOrGivesItsDefault) {
  for (i32 stored : kStored) {
    ResetCompileSession();
    // What a number read as missing gives: its default, or what its home holds.
    std::vector<i32> defaults;
    ForEachSettingsTable([&defaults](const auto& table, auto& record) {
      for (const auto& entry : table)
        if (entry.spec.type == SettingType::kNumber)
          defaults.push_back((entry.spec.flags & kCurrentDefault) != 0 ? SettingNumberAt(HomeOf(record, entry.member))
                                                                         : entry.spec.def);
    });
    const WindowPlacementSlot placementBefore = gDisplaySettings.watchPlacement;
    StoreEverywhere(stored);

    const std::vector<SettingsFallback> fallbacks = ReadOptions(96, "/");

    std::size_t n = 0;
    ForEachSettingsTable([&](const auto& table, auto& record) {
      for (const auto& entry : table) {
        const SettingSpec& spec = entry.spec;
        if (spec.type != SettingType::kNumber) continue;
        const i32 def = defaults[n++];
        if ((spec.flags & kWriteOnly) != 0) continue;
        const i32 held = SettingNumberAt(HomeOf(record, entry.member));
        if (held == stored) {
          EXPECT_GE(held, spec.minimum) << spec.key;
          EXPECT_LE(held, spec.maximum) << spec.key;
        } else {
          // Refused: the default, and the key listed.
          EXPECT_EQ(held, def) << spec.section << " " << spec.key << " stored " << stored;
          EXPECT_TRUE(Listed(fallbacks, spec.section, spec.key)) << spec.key << " stored " << stored;
        }
      }
    });

    const bool fontTaken = stored >= 0 && stored <= kMaxFontPoints;
    for (const PaneDisplayOptions* look : {&gDisplaySettings.editor, &gDisplaySettings.message, &gDisplaySettings.stack}) {
      // 10 points at 96 dots per inch are 14 pixels.
      if (fontTaken) {
        EXPECT_EQ(look->font.height, -((stored * 96 + 71) / 72)) << stored;
      } else {
        EXPECT_EQ(look->font.height, -14) << stored;
      }
      EXPECT_EQ(look->font.weight, stored >= 0 && stored <= 1000 ? stored : 400) << stored;
      EXPECT_EQ(look->font.charSet, stored >= 0 && stored <= 255 ? stored : 1) << stored;
    }
    EXPECT_EQ(Listed(fallbacks, kSectionEditor, "Font Height"), !fontTaken) << stored;

    const WindowPlacementSlot& placed = gDisplaySettings.watchPlacement;
    if (stored != 0 && stored >= INT16_MIN && stored <= INT16_MAX) {
      EXPECT_EQ(placed.state, 1) << stored;
      EXPECT_EQ(placed.left, stored);
    } else {
      EXPECT_EQ(placed.state, placementBefore.state) << stored;
      EXPECT_EQ(placed.left, placementBefore.left) << stored;
      EXPECT_EQ(Listed(fallbacks, kSectionWatch, "Placement"), stored != 0) << stored;
    }
  }
}

}  // namespace

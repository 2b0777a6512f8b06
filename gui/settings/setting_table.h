// Settings described by tables: each entry names its section and key, its
// type, default and range, and the member of a record that holds it (or the
// getter and setter of a setting another module owns). One reader, one writer
// and one reset walk a table over its record; setting_io.cpp holds what they do
// for each type of value.
#pragma once

#include <array>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "gui/settings/settings_records.h"
#include "platform/types.h"

class SettingsKey;

enum class SettingType : u8 {
  kSwitch,      // a DWORD normalised to 0 or 1
  kNumber,      // a DWORD within [minimum, maximum] and what the home's width holds, else the default
  kText,        // a string that fits the home with its NUL
  kColour,      // "Default" or "r,g,b"
  kPaneLook,    // a pane's font ("Font Height", "Font Name", "Font Weight", "Character Set") and four colours
  kPlacement,   // "Left", "Top", "Right", "Bottom" and "Open"
  kColourList,  // "CustomColor0" .. "CustomColor15"
  kHistory,     // "Number of X Strings" and "X Strings" for the key "X"
  kRingRows,    // the message ring: stored rows plus one, at least 2
};

// How an entry is read and written.
enum SettingFlag : u16 {
  kReadOnly = 1,             // never written
  kWriteOnly = 2,            // never read
  kCurrentDefault = 4,       // missing or refused on reading: the home keeps its value
  kProgramDirDefault = 8,    // the default text follows the program's folder
  kVersionDefault = 16,      // the default text is followed by the settings version
  kWrittenAsDefault = 32,    // always written as its default (a value that serves one run)
  kWrittenBackOnRead = 64,   // written again right after it is read
  kFrameRect = 128,          // not written while the main frame is maximised
  kReadWhenEmpty = 256,      // read only while the home is empty
};

// A setting another module keeps, reached through its getter and setter.
struct SettingAccessor {
  i32 (*get)();
  void (*set)(i32);
};

// Where an entry's value lives in its record R.
template <class R>
using SettingMember = std::variant<i16 R::*, i32 R::*, u32 R::*, u8 R::*, SettingsPath R::*, DistributionText R::*,
                                   LayoutText R::*, ColorOption R::*, PaneDisplayOptions R::*,
                                   WindowPlacementSlot R::*, std::array<u32, 16> R::*, HistoryList R::*,
                                   SettingAccessor>;

// The part of an entry that does not depend on its record.
struct SettingSpec {
  const char* section;
  const char* key;
  SettingType type;
  i32 def = 0;
  const char* defText = nullptr;
  i32 minimum = INT32_MIN;
  i32 maximum = INT32_MAX;
  u16 flags = 0;
};

template <class R>
struct SettingField {
  SettingSpec spec;
  SettingMember<R> member;
};

// A record's value as the type-independent code sees it.
struct SettingHome {
  enum class Width : u8 { kI16, kI32, kU32, kU8, kChars, kColour, kPaneLook, kPlacement, kColourList, kHistory, kAccessor };
  Width width;
  void* at = nullptr;
  int size = 0;  // kChars: the buffer with its NUL
  SettingAccessor accessor{};
};

// A stored value that was not taken: the key, and what was wrong with it.
struct SettingsFallback {
  std::string section;
  std::string key;
  std::string problem;
};

// What reading and writing need besides the table: the screen's resolution for
// fonts, the program's folder and the settings version for derived defaults,
// whether the frame is maximised, and where refused values are listed.
struct SettingsIoContext {
  int dpi = 96;
  std::string programDir;
  std::string version;
  bool frameZoomed = false;
  std::vector<SettingsFallback>* fallbacks = nullptr;
};

// The number a home of a number holds (0 for other kinds).
i32 SettingNumberAt(const SettingHome& home);

void ReadSetting(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, SettingsIoContext& io);
void WriteSetting(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, const SettingsIoContext& io);
void ResetSetting(const SettingSpec& spec, const SettingHome& home, const SettingsIoContext& io);

// Keeps one section's key open while consecutive entries share it.
class SectionKeys {
 public:
  SectionKeys() = default;
  ~SectionKeys();
  SectionKeys(const SectionKeys&) = delete;
  SectionKeys& operator=(const SectionKeys&) = delete;
  SettingsKey* For(const char* section);

 private:
  const char* section_ = nullptr;
  SettingsKey* key_ = nullptr;
};

template <class R>
SettingHome HomeOf(R& record, const SettingMember<R>& member) {
  return std::visit(
      [&record](const auto& m) -> SettingHome {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, SettingAccessor>) {
          return {SettingHome::Width::kAccessor, nullptr, 0, m};
        } else {
          auto& value = record.*m;
          using V = std::remove_reference_t<decltype(value)>;
          using W = SettingHome::Width;
          if constexpr (std::is_same_v<V, i16>) return {W::kI16, &value};
          else if constexpr (std::is_same_v<V, i32>) return {W::kI32, &value};
          else if constexpr (std::is_same_v<V, u32>) return {W::kU32, &value};
          else if constexpr (std::is_same_v<V, u8>) return {W::kU8, &value};
          else if constexpr (std::is_array_v<V>) return {W::kChars, value, static_cast<int>(sizeof value)};
          else if constexpr (std::is_same_v<V, ColorOption>) return {W::kColour, &value};
          else if constexpr (std::is_same_v<V, PaneDisplayOptions>) return {W::kPaneLook, &value};
          else if constexpr (std::is_same_v<V, WindowPlacementSlot>) return {W::kPlacement, &value};
          else if constexpr (std::is_same_v<V, HistoryList>) return {W::kHistory, &value};
          else return {W::kColourList, &value};
        }
      },
      member);
}

inline bool AllSettings(const SettingSpec&) { return true; }

// Calls f(key, spec, home) for the entries of a table that `want` chooses and
// that have none of the flags in `skip`, with their section's key open.
template <class R, std::size_t N, class F>
void WalkSettingsTable(const std::array<SettingField<R>, N>& table, R& record, u16 skip,
                       bool (*want)(const SettingSpec&), F&& f) {
  SectionKeys keys;
  for (const SettingField<R>& entry : table)
    if ((entry.spec.flags & skip) == 0 && want(entry.spec))
      f(keys.For(entry.spec.section), entry.spec, HomeOf(record, entry.member));
}

// Reads the entries of a table that `want` chooses (write-only ones never).
template <class R, std::size_t N>
void ReadSettingsTable(const std::array<SettingField<R>, N>& table, R& record, SettingsIoContext& io,
                       bool (*want)(const SettingSpec&) = AllSettings) {
  WalkSettingsTable(table, record, kWriteOnly, want, [&io](SettingsKey* key, const SettingSpec& spec,
                                                           const SettingHome& home) { ReadSetting(key, spec, home, io); });
}

// Writes the entries of a table that `want` chooses, in its order (read-only
// ones never).
template <class R, std::size_t N>
void WriteSettingsTable(const std::array<SettingField<R>, N>& table, R& record, const SettingsIoContext& io,
                        bool (*want)(const SettingSpec&) = AllSettings) {
  WalkSettingsTable(table, record, kReadOnly, want, [&io](SettingsKey* key, const SettingSpec& spec,
                                                          const SettingHome& home) { WriteSetting(key, spec, home, io); });
}

// Gives every entry of a table its default; a setting another module keeps is
// left to that module's own reset.
template <class R, std::size_t N>
void ResetSettingsTable(const std::array<SettingField<R>, N>& table, R& record, const SettingsIoContext& io) {
  for (const SettingField<R>& f : table) ResetSetting(f.spec, HomeOf(record, f.member), io);
}

/*
 * Moves single settings between the store and the members of a record. ReadSetting, WriteSetting
 * and ResetSetting switch on the entry's type and cast home.at to the type that goes with it, so a
 * table entry's type must suit its member. Numbers pass through as i32 and are checked against the
 * entry's range and the home's width before they are stored. Refused values are replaced and
 * listed through Note, and reading goes on with the next value. Colours, fonts and placements have
 * their own conversions at the end, which need only an open key.
 */
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/settings/setting_table.h"
#include "gui/settings/setting_values.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"

namespace {

constexpr int kColourTextSize = 80;
constexpr int kFaceSize = 31;
// One text of HistoryList::kMaxText bytes plus its comma; it has to grow if kMaxText does.
constexpr int kHistoryPieceSize = 80;
constexpr const char* kDefaultFace = "Courier New";
constexpr i32 kDefaultPoints = 10;
constexpr i32 kDefaultFontWeight = 400;
constexpr i32 kMaxFontWeight = 1000;
// Far beyond any screen's dots per inch.
constexpr int kMaxDpi = 10000;

// A font's height in points as a character height in pixels (negative).
i32 PixelHeight(i32 points, int dpi) { return -((points * dpi + 71) / 72); }

using Width = SettingHome::Width;

// Without a fallback list in the context the refusal goes unrecorded, but the value is replaced
// all the same.
void Note(SettingsIoContext& io, const SettingSpec& spec, const std::string& key, const char* problem) {
  if (io.fallbacks != nullptr) io.fallbacks->push_back({spec.section, key, problem});
}

// The values a home holds as they are: a number outside them would be cut.
struct Bounds {
  i32 minimum;
  i32 maximum;
};
Bounds WidthBounds(const SettingHome& home) {
  switch (home.width) {
    case Width::kI16: return {INT16_MIN, INT16_MAX};
    case Width::kU8: return {0, UINT8_MAX};
    // Numbers travel as i32, so the upper half of a u32 cannot be reached from the store.
    case Width::kU32: return {0, INT32_MAX};
    default: return {INT32_MIN, INT32_MAX};
  }
}

// The entry's range within what its home holds.
Bounds RangeOf(const SettingSpec& spec, const SettingHome& home) {
  const Bounds width = WidthBounds(home);
  // An entry that leaves its range open still gets the home's limits: on a u8 home the result is 0
  // to 255.
  return {std::max(spec.minimum, width.minimum), std::min(spec.maximum, width.maximum)};
}

// A stored DWORD within [bounds]; one outside them gives the default and sets *refused.
i32 ReadBoundedDword(SettingsKey* key, const char* name, i32 def, Bounds bounds, bool* refused) {
  const i32 stored = ReadDwordValue(key, name, def);
  if (stored >= bounds.minimum && stored <= bounds.maximum) return stored;
  *refused = true;
  // The default is returned as it stands, without a check against the bounds.
  return def;
}

// The stored DWORD within [bounds], noted and defaulted when out of them.
i32 ReadNumberIn(SettingsKey* key, const char* name, i32 def, Bounds bounds, SettingsIoContext* io,
                 const SettingSpec* spec) {
  bool refused = false;
  const i32 value = ReadBoundedDword(key, name, def, bounds, &refused);
  if (refused && io != nullptr && spec != nullptr) Note(*io, *spec, name, "out of range: the default taken");
  return value;
}

}  // namespace

// Serves both the writer and kCurrentDefault reading, where the home's present value acts as the
// default.
i32 SettingNumberAt(const SettingHome& home) {
  switch (home.width) {
    case Width::kI16: return *static_cast<i16*>(home.at);
    case Width::kI32: return *static_cast<i32*>(home.at);
    // The bits are kept, so 0xFFFFFFFF comes out as -1; SetNumber's cast turns it back.
    case Width::kU32: return static_cast<i32>(*static_cast<u32*>(home.at));
    case Width::kU8: return *static_cast<u8*>(home.at);
    case Width::kAccessor: return home.accessor.get();
    default: return 0;
  }
}

namespace {

// Stores a number at the home's width (the stored value is cut to it).
void SetNumber(const SettingHome& home, i32 value) {
  // No range check happens here. ReadNumber checks stored values first, but defaults arrive
  // unchecked, so a table default must fit its home: 300 in a u8 would become 44.
  switch (home.width) {
    case Width::kI16: *static_cast<i16*>(home.at) = static_cast<i16>(value); return;
    case Width::kI32: *static_cast<i32*>(home.at) = value; return;
    case Width::kU32: *static_cast<u32*>(home.at) = static_cast<u32>(value); return;
    case Width::kU8: *static_cast<u8*>(home.at) = static_cast<u8>(value); return;
    case Width::kAccessor: home.accessor.set(value); return;
    default: return;
  }
}

// The folder goes in front and the version behind, with nothing put between the parts; any
// separator must already be in one of them.
std::string DefaultText(const SettingSpec& spec, const SettingsIoContext& io) {
  std::string text = spec.defText != nullptr ? spec.defText : "";
  if ((spec.flags & kProgramDirDefault) != 0) text = io.programDir + text;
  if ((spec.flags & kVersionDefault) != 0) text += io.version;
  return text;
}

void SetText(const SettingHome& home, const std::string& text) {
  // The text is an argument and not the format, so a percent sign in a path stays a plain
  // character.
  FormatInto(static_cast<char*>(home.at), static_cast<std::size_t>(home.size), "%s", text.c_str());
}

// The stored kind decides first: a missing value takes the default silently, a string takes it
// with a note, and only a DWORD is normalised or range-checked. With a range of 1 to 32 and a
// default of 3, a stored 40 is noted and gives 3.
void ReadNumber(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, SettingsIoContext& io) {
  bool current = (spec.flags & kCurrentDefault) != 0;
  i32 def = current ? SettingNumberAt(home) : spec.def;
  StoredValueKind kind = StoredKindOf(key, spec.key);
  if (kind == StoredValueKind::kString) Note(io, spec, spec.key, "not a number: the default taken");
  if (kind != StoredValueKind::kDword) {
    // Under kCurrentDefault this stores the home's own value again, so an accessor's setter runs
    // even when the store held nothing.
    SetNumber(home, def);
    return;
  }
  if (spec.type == SettingType::kSwitch) {
    SetNumber(home, ReadDwordValue(key, spec.key, def) != 0 ? 1 : 0);
  } else {
    SetNumber(home, ReadNumberIn(key, spec.key, def, RangeOf(spec, home), &io, &spec));
  }
}

// The home must be an i16. The fallback is the ring's present size and not spec.def, so the record
// needs its reset before the first read.
void ReadRingRows(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, SettingsIoContext& io) {
  i16& ring = *static_cast<i16*>(home.at);
  if (StoredKindOf(key, spec.key) == StoredValueKind::kString) Note(io, spec, spec.key, "not a number: the default taken");
  // One is taken off because the code below adds it again. That code compares before adding, so a
  // huge count cannot overflow: 200 gives 201, 0 gives 2 and 32767 stays 32767.
  i32 rows = ReadDwordValue(key, spec.key, ring - 1);
  // The ring holds the stored count plus one, at least 2 and within an i16.
  ring = static_cast<i16>(rows < 1 ? 2 : rows > 32766 ? 32767 : rows + 1);
}

void ReadText(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, SettingsIoContext& io) {
  char* text = static_cast<char*>(home.at);
  // A text already in the home wins over the store; nothing is read or noted then.
  if ((spec.flags & kReadWhenEmpty) != 0 && text[0] != '\0') return;
  StoredValueKind kind = StoredKindOf(key, spec.key);
  if (kind == StoredValueKind::kDword) Note(io, spec, spec.key, "not a text: the default taken");
  // The home's size includes the NUL, so an 80-byte home takes at most 79 bytes of text.
  if (kind == StoredValueKind::kString && StoredTextLength(key, spec.key) + 1 > home.size)
    Note(io, spec, spec.key, "too long: the default taken");
  // The present text is copied first because the same buffer is the destination of the read.
  std::string def = (spec.flags & kCurrentDefault) != 0 ? std::string(text) : DefaultText(spec, io);
  ReadStringValue(key, spec.key, text, home.size, def.c_str());
}

void ReadColourList(SettingsKey* key, const SettingSpec& spec, std::array<u32, 16>& colours, SettingsIoContext& io) {
  for (int i = 0; i < 16; ++i) {
    // Room for a key of up to 21 characters, two digits and the NUL.
    char name[24];
    FormatInto(name, sizeof name, "%s%d", spec.key, i);
    ColorOption colour{1, 0xFFFFFF};
    if (!ReadColourValue(key, name, colour)) Note(io, spec, name, "not a colour: white taken");
    // The list has no notion of a default colour, so a missing, "Default" or refused entry becomes
    // white.
    colours[static_cast<std::size_t>(i)] = colour.useDefault != 0 ? 0xFFFFFFu : colour.colour;
  }
}

// The count is read before the text because it sets both the buffer size and the number of pieces
// taken. A refused count becomes 0, which also leaves no room for the text, so one bad count can
// produce two notes.
void ReadHistory(SettingsKey* key, const SettingSpec& spec, HistoryList& list, SettingsIoContext& io) {
  std::string countName = std::string("Number of ") + spec.key + " Strings";
  std::string listName = std::string(spec.key) + " Strings";
  i32 n = ReadDwordValue(key, countName.c_str(), 0);
  // A count sizes the buffer: one outside the list's bound is no count.
  if (n < 0 || n > HistoryList::kBound) {
    Note(io, spec, countName, "out of range: no list taken");
    n = 0;
  }
  // Each piece may need 79 bytes and a comma, and the end a NUL: a count of 2 gives 161 bytes,
  // while two full texts joined take 159.
  std::string buffer(static_cast<std::size_t>(n) * kHistoryPieceSize + 1, '\0');
  if (StoredTextLength(key, listName.c_str()) + 1 > static_cast<int>(buffer.size()))
    Note(io, spec, listName, "longer than its count allows: an empty list taken");
  ReadStringValue(key, listName.c_str(), buffer.data(), static_cast<int>(buffer.size()), "");
  // FromCommaList appends, so without this the old entries would stay in front of the stored ones.
  list.Clear();
  list.FromCommaList(buffer.c_str(), n);
}

void WriteText(SettingsKey* key, const char* name, const char* text) {
  WriteStringValue(key, name, text, static_cast<int>(std::strlen(text)) + 1);
}

void WriteColourList(SettingsKey* key, const SettingSpec& spec, const std::array<u32, 16>& colours) {
  for (int i = 0; i < 16; ++i) {
    char name[24];
    FormatInto(name, sizeof name, "%s%d", spec.key, i);
    // The flag is 0, so white is stored as "255,255,255" and not as "Default".
    WriteColourValue(key, name, ColorOption{0, colours[static_cast<std::size_t>(i)]});
  }
}

void WriteHistory(SettingsKey* key, const SettingSpec& spec, const HistoryList& list) {
  std::string text = list.ToCommaList();
  WriteText(key, (std::string(spec.key) + " Strings").c_str(), text.c_str());
  // ToCommaList gives an empty text when the oldest entry is empty, even if others follow; the
  // count must then be 0 to match the text.
  WriteDwordValue(key, (std::string("Number of ") + spec.key + " Strings").c_str(), text.empty() ? 0 : list.count());
}

// The value names are fixed and spec.key is not used, so two pane looks cannot share a section.
// The font is rebuilt whole, while a refused colour keeps its old number and only turns useDefault
// on.
void ReadPaneLook(SettingsKey* key, const SettingSpec& spec, PaneDisplayOptions& d, SettingsIoContext& io) {
  FontRefusals refused;
  ReadFontValues(key, d.font, io.dpi, &refused);
  if (refused.face) Note(io, spec, "Font Name", "too long: the default face taken");
  for (const char* name : refused.numbers) Note(io, spec, name, "out of range: the default taken");
  struct Named {
    const char* name;
    ColorOption* colour;
  } colours[] = {{"Foreground", &d.foreground},
                 {"Background", &d.background},
                 {"Selection Fg", &d.selectionFg},
                 {"Selection Bg", &d.selectionBg}};
  for (const Named& c : colours)
    if (!ReadColourValue(key, c.name, *c.colour)) Note(io, spec, c.name, "not a colour: the default taken");
}

void WritePaneLook(SettingsKey* key, const PaneDisplayOptions& d, int dpi) {
  WriteFontValues(key, d.font, dpi);
  WriteColourValue(key, "Foreground", d.foreground);
  WriteColourValue(key, "Background", d.background);
  WriteColourValue(key, "Selection Fg", d.selectionFg);
  WriteColourValue(key, "Selection Bg", d.selectionBg);
}

}  // namespace

SectionKeys::~SectionKeys() { CloseSettingsKey(key_); }

// The returned key is good until a call with another section or the end of this object. Sections
// A, A, B, A open a key three times, so tables do best to keep a section's entries together.
SettingsKey* SectionKeys::For(const char* section) {
  if (section_ == nullptr || std::strcmp(section_, section) != 0) {
    CloseSettingsKey(key_);
    key_ = OpenSettingsKey(SettingsKeyPath(section));
    // Only the pointer is kept, so the section's text must outlive this object; the comparison
    // above is by content.
    section_ = section;
  }
  return key_;
}

void ReadSetting(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, SettingsIoContext& io) {
  switch (spec.type) {
    case SettingType::kSwitch:
    case SettingType::kNumber: ReadNumber(key, spec, home, io); break;
    case SettingType::kRingRows: ReadRingRows(key, spec, home, io); break;
    case SettingType::kText: ReadText(key, spec, home, io); break;
    case SettingType::kColour:
      if (!ReadColourValue(key, spec.key, *static_cast<ColorOption*>(home.at)))
        Note(io, spec, spec.key, "not a colour: the default taken");
      break;
    case SettingType::kPaneLook: ReadPaneLook(key, spec, *static_cast<PaneDisplayOptions*>(home.at), io); break;
    case SettingType::kPlacement:
      // The key only labels the note; the stored names are fixed, so a section can hold one
      // placement.
      if (!ReadPlacementValues(key, *static_cast<WindowPlacementSlot*>(home.at)))
        Note(io, spec, spec.key, "out of range: the rectangle not taken");
      break;
    case SettingType::kColourList: ReadColourList(key, spec, *static_cast<std::array<u32, 16>*>(home.at), io); break;
    case SettingType::kHistory: ReadHistory(key, spec, *static_cast<HistoryList*>(home.at), io); break;
  }
  // This stores the value as it was accepted, default included. It goes through WriteSetting, so
  // kFrameRect and kWrittenAsDefault still apply; kReadOnly does not, since only the table walk
  // tests it.
  if ((spec.flags & kWrittenBackOnRead) != 0) WriteSetting(key, spec, home, io);
}

void WriteSetting(SettingsKey* key, const SettingSpec& spec, const SettingHome& home, const SettingsIoContext& io) {
  // The whole entry is skipped, so the rectangle stored earlier survives a session that ends
  // maximised.
  if ((spec.flags & kFrameRect) != 0 && io.frameZoomed) return;
  switch (spec.type) {
    case SettingType::kSwitch:
    case SettingType::kNumber:
      WriteDwordValue(key, spec.key, (spec.flags & kWrittenAsDefault) != 0 ? spec.def : SettingNumberAt(home));
      return;
    // The reverse of ReadRingRows: a ring of 201 is stored as 200 rows.
    case SettingType::kRingRows: WriteDwordValue(key, spec.key, SettingNumberAt(home) - 1); return;
    case SettingType::kText: WriteText(key, spec.key, static_cast<const char*>(home.at)); return;
    case SettingType::kColour: WriteColourValue(key, spec.key, *static_cast<const ColorOption*>(home.at)); return;
    case SettingType::kPaneLook: WritePaneLook(key, *static_cast<const PaneDisplayOptions*>(home.at), io.dpi); return;
    case SettingType::kPlacement: WritePlacementValues(key, *static_cast<const WindowPlacementSlot*>(home.at)); return;
    case SettingType::kColourList: WriteColourList(key, spec, *static_cast<const std::array<u32, 16>*>(home.at)); return;
    case SettingType::kHistory: WriteHistory(key, spec, *static_cast<const HistoryList*>(home.at)); return;
  }
}

void ResetSetting(const SettingSpec& spec, const SettingHome& home, const SettingsIoContext& io) {
  if (home.width == Width::kAccessor) return;  // its owner's reset gives it its default
  switch (spec.type) {
    case SettingType::kSwitch:
    case SettingType::kNumber:
    // For ring rows the default is the ring's own size, with the extra one already counted, and
    // not the stored row count.
    case SettingType::kRingRows: SetNumber(home, spec.def); return;
    case SettingType::kText: SetText(home, DefaultText(spec, io)); return;
    case SettingType::kColour: *static_cast<ColorOption*>(home.at) = ColorOption(); return;
    case SettingType::kPaneLook: {
      auto& look = *static_cast<PaneDisplayOptions*>(home.at);
      look = PaneDisplayOptions();
      // The height depends on the screen, so it cannot come from the record's own initial values:
      // 10 points at 96 dpi give -(1031 / 72) = -14.
      look.font.height = PixelHeight(kDefaultPoints, io.dpi);
      return;
    }
    case SettingType::kPlacement: *static_cast<WindowPlacementSlot*>(home.at) = WindowPlacementSlot(); return;
    case SettingType::kColourList: static_cast<std::array<u32, 16>*>(home.at)->fill(0xFFFFFF); return;
    case SettingType::kHistory: static_cast<HistoryList*>(home.at)->Clear(); return;
  }
}

// ---------------------------------------------------------------- composite values

bool ReadColourValue(SettingsKey* key, const char* name, ColorOption& colour) {
  char text[kColourTextSize];
  ReadStringValue(key, name, text, sizeof text, "Default");
  int r = 0, g = 0, b = 0;
  // Red goes in the low byte: "255,128,0" becomes 0x0080FF. Each number is masked to 8 bits and
  // not refused, so 256 counts as 0 and -1 as 255.
  if (std::sscanf(text, "%d,%d,%d", &r, &g, &b) == 3) {
    colour.useDefault = 0;
    colour.colour = (static_cast<u32>(r) & 0xFF) | (static_cast<u32>(g) & 0xFF) << 8 | (static_cast<u32>(b) & 0xFF) << 16;
    return true;
  }
  colour.useDefault = 1;
  StoredValueKind kind = StoredKindOf(key, name);
  // A missing value, the word "Default" and an empty stored text all mean the default colour and
  // are no refusal; a stored "red" answers false.
  return kind == StoredValueKind::kMissing || std::strcmp(text, "Default") == 0 ||
         (kind == StoredValueKind::kString && StoredTextLength(key, name) == 0);
}

void WriteColourValue(SettingsKey* key, const char* name, const ColorOption& colour) {
  char text[kColourTextSize];
  if (colour.useDefault != 0) {
    FormatInto(text, sizeof text, "Default");
  } else {
    FormatInto(text, sizeof text, "%d,%d,%d", static_cast<int>(colour.colour & 0xFF),
               static_cast<int>((colour.colour >> 8) & 0xFF), static_cast<int>((colour.colour >> 16) & 0xFF));
  }
  WriteText(key, name, text);
}

void ReadFontValues(SettingsKey* key, FontOption& font, int dpi, FontRefusals* refused) {
  FontRefusals local;
  // Gives the code below a list to fill even when the caller wants none.
  FontRefusals& r = refused != nullptr ? *refused : local;
  struct Number {
    const char* name;
    i32 def;
    Bounds bounds;
  };
  const Number height{"Font Height", kDefaultPoints, {0, kMaxFontPoints}};
  const Number weight{"Font Weight", kDefaultFontWeight, {0, kMaxFontWeight}};
  const Number charSet{"Character Set", 1, {0, UINT8_MAX}};
  auto read = [&](const Number& n) {
    bool out = false;
    const i32 value = ReadBoundedDword(key, n.name, n.def, n.bounds, &out);
    // Only the pointer is stored; the names are string literals, so the list stays valid after
    // this call.
    if (out) r.numbers.push_back(n.name);
    return value;
  };
  // Starts from a fresh font, so nothing of the caller's earlier font survives in fields that are
  // not read here.
  font = FontOption();
  // The resolution is the screen's: a height in pixels stays far within an i32.
  font.height = PixelHeight(read(height), std::clamp(dpi, 1, kMaxDpi));
  // The limit counts the NUL, so a face name may have 30 bytes; one of 31 is refused.
  r.face = StoredTextLength(key, "Font Name") >= kFaceSize;
  ReadStringValue(key, "Font Name", font.faceName, kFaceSize, kDefaultFace);
  font.weight = read(weight);
  font.charSet = static_cast<u8>(read(charSet));
  font.pitchAndFamily = 1;
}

// Undoes PixelHeight, which rounds up while this rounds down, so from 72 dpi on a size survives
// the round trip: 10 points at 96 dpi are 14 pixels, and 14 * 72 / 96 gives 10 again. The dpi
// should be the one used for reading, or the stored size drifts.
i32 FontPoints(const FontOption& font, int dpi) { return dpi > 0 ? (-font.height * 72) / dpi : kDefaultPoints; }
i32 FontPixelHeight(i32 points, int dpi) { return PixelHeight(points, dpi); }

void WriteFontValues(SettingsKey* key, const FontOption& font, int dpi) {
  WriteDwordValue(key, "Font Height", FontPoints(font, dpi));
  WriteText(key, "Font Name", font.faceName);
  WriteDwordValue(key, "Font Weight", font.weight);
}

bool ReadPlacementValues(SettingsKey* key, WindowPlacementSlot& slot) {
  // A coordinate beyond any screen's is no placement (the window's size
  // would overflow).
  const Bounds screen{INT16_MIN, INT16_MAX};
  bool refused = false;
  i32 left = ReadBoundedDword(key, "Left", 0, screen, &refused);
  i32 top = ReadBoundedDword(key, "Top", 0, screen, &refused);
  i32 right = ReadBoundedDword(key, "Right", 0, screen, &refused);
  i32 bottom = ReadBoundedDword(key, "Bottom", 0, screen, &refused);
  // All four edges are read before any is taken, so the slot gets a complete rectangle or keeps
  // its old one. Missing edges count as 0: with nothing stored the rectangle is empty and is
  // passed over without a refusal.
  if (!refused && left != right && top != bottom) {
    slot.left = left;
    slot.top = top;
    slot.right = right;
    slot.bottom = bottom;
    slot.state = 1;
  }
  // Read even when the rectangle was refused; a missing value keeps the slot's present flag,
  // normalised to 0 or 1.
  slot.open = ReadDwordValue(key, "Open", slot.open) != 0 ? 1 : 0;
  return !refused;
}

// The state is not stored: reading sets it to 1 when it takes a rectangle. One written as all
// zeros is empty and so is not taken next time.
void WritePlacementValues(SettingsKey* key, const WindowPlacementSlot& slot) {
  WriteDwordValue(key, "Left", slot.left);
  WriteDwordValue(key, "Top", slot.top);
  WriteDwordValue(key, "Right", slot.right);
  WriteDwordValue(key, "Bottom", slot.bottom);
  WriteDwordValue(key, "Open", slot.open);
}

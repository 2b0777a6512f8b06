/*
 * Keeps the list as a string of slot letters, where 'A' + n names record n of gRecentFiles. Adding
 * and removing entries moves letters only; the records stay where they are. Since a letter is used
 * directly as an index, CleanRecentFileOrder must run on an order from outside before the letters
 * are followed. The settings store holds the order as one value, plus a file and a place value for
 * each listed slot.
 */
#include "gui/shellmodels/recent_files.h"

#include <charconv>
#include <cstring>

#include "gui/settings/settings_options.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"

namespace {

constexpr const char* kSectionRecentFiles = "Quillon Recent Files";
constexpr int kPlaceTextSize = 128;

char SlotLetter(int slot) { return static_cast<char>('A' + slot); }

bool InOrder(char letter, int count) {
  return std::memchr(gRecentFileOrder, letter, static_cast<std::size_t>(count)) != nullptr;
}

std::string ValueName(const char* what, int slot) { return std::string(what) + ' ' + SlotLetter(slot); }

std::string PlaceText(const RecentFileRecord& r) {
  char text[kPlaceTextSize];
  FormatInto(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d", r.x, r.y, r.width, r.height, r.maximised, r.topRow,
             r.caretRow, r.caretColumn);
  return text;
}

// Stores the numbers only when all eight were read: "1,2,3" fails at the fourth and leaves the
// record as it was, and so does an empty text.
void ReadPlace(const std::string& text, RecentFileRecord& r) {
  i32 v[8] = {};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (i32& field : v) {
    auto [next, ec] = std::from_chars(at, end, field);
    if (ec != std::errc()) return;
    at = next < end && *next == ',' ? next + 1 : next;
  }
  r.x = v[0];
  r.y = v[1];
  r.width = v[2];
  r.height = v[3];
  r.maximised = static_cast<i16>(v[4]);
  r.topRow = static_cast<i16>(v[5]);
  r.caretRow = static_cast<i16>(v[6]);
  r.caretColumn = static_cast<i16>(v[7]);
}

}  // namespace

std::string GetRecentFileName(int position) {
  if (position < 0 || position >= GetRecentFileCount()) return std::string();
  return GetRecentFileRecord(position).fileName;
}

int AddRecentFile(const std::string& name) {
  CleanRecentFileOrder();
  if (int at = FindRecentFile(name); at >= 0) return at;
  const int count = GetRecentFileCount();
  // Finds the lowest free slot: with the order "CA" the search passes A and stops at B, and the
  // order becomes "BCA".
  int slot = 0;
  while (slot < gRecentFileCapacity && InOrder(SlotLetter(slot), count)) ++slot;
  // A full list drops its oldest entry; its record is the one reused when
  // every record is taken.
  const int kept = count < gRecentFileCapacity ? count : gRecentFileCapacity - 1;
  // No free slot means the list is full. The last letter must be read here, before the move below
  // overwrites it.
  if (slot == gRecentFileCapacity) slot = gRecentFileOrder[count - 1] - 'A';
  std::memmove(gRecentFileOrder + 1, gRecentFileOrder, static_cast<std::size_t>(kept));
  gRecentFileOrder[0] = SlotLetter(slot);
  // kept is at most the capacity less one, so the terminator lands at the latest on index
  // gRecentFileCapacity.
  gRecentFileOrder[kept + 1] = '\0';
  CopyToPathBuffer(gRecentFiles[slot].fileName, name.c_str());
  return 0;
}

void RemoveRecentFile(int position) {
  const int count = GetRecentFileCount();
  if (position < 0 || position >= count) return;
  // Removing position 1 of "BCA" moves one letter and leaves "BA". The record of C is not cleared,
  // but its slot is free for the next new name.
  std::memmove(gRecentFileOrder + position, gRecentFileOrder + position + 1,
               static_cast<std::size_t>(count - position - 1));
  gRecentFileOrder[count - 1] = '\0';
}

int FindRecentFile(const std::string& name) {
  for (int at = GetRecentFileCount() - 1; at >= 0; --at)
    if (name == GetRecentFileRecord(at).fileName) return at;
  return -1;
}

void CleanRecentFileOrder() {
  // Zeroed in full, so the copy at the end also clears what lay behind a shortened order: "A?CA"
  // becomes "AC".
  char kept[gRecentFileCapacity + 1] = {};
  int n = 0;
  for (int i = 0; i < gRecentFileCapacity && gRecentFileOrder[i] != '\0'; ++i) {
    const char letter = gRecentFileOrder[i];
    const bool known = letter >= 'A' && letter < SlotLetter(gRecentFileCapacity);
    if (known && std::memchr(kept, letter, static_cast<std::size_t>(n)) == nullptr) kept[n++] = letter;
  }
  std::memcpy(gRecentFileOrder, kept, sizeof kept);
}

int DropMissingRecentFiles(const std::function<bool(const std::string&)>& exists) {
  int dropped = 0;
  // Runs from the last entry to the first, because a removal shifts the later entries down;
  // counting up would skip the entry after each removed one.
  for (int at = GetRecentFileCount() - 1; at >= 0; --at) {
    if (!exists(GetRecentFileRecord(at).fileName)) {
      RemoveRecentFile(at);
      ++dropped;
    }
  }
  return dropped;
}

std::vector<RecentFileMenuItem> RecentFileMenu() {
  std::vector<RecentFileMenuItem> items;
  for (int at = 0; at < GetRecentFileCount(); ++at) {
    // The extra bytes leave room for the prefix, "&1 " at position 0, ahead of a name of full
    // length.
    char text[kPathBufferSize + 8];
    FormatInto(text, sizeof text, "&%d %s", at + 1, GetRecentFileRecord(at).fileName);
    items.push_back({kRecentFileFirstCommand + at, text});
  }
  return items;
}

void ReadRecentFiles() {
  ScopedKey key(SettingsKeyPath(kSectionRecentFiles));
  char order[gRecentFileCapacity + 1] = {};
  ReadStringValue(key.get(), "Order", order, sizeof order, "");
  std::memcpy(gRecentFileOrder, order, sizeof order);
  CleanRecentFileOrder();
  for (int at = 0; at < GetRecentFileCount(); ++at) {
    const int slot = gRecentFileOrder[at] - 'A';
    RecentFileRecord& r = gRecentFiles[slot];
    ReadStringValue(key.get(), ValueName("File", slot).c_str(), r.fileName, kPathBufferSize, "");
    char place[kPlaceTextSize] = {};
    ReadStringValue(key.get(), ValueName("Place", slot).c_str(), place, sizeof place, "");
    ReadPlace(place, r);
  }
  // An entry whose name read back empty leaves the order here. The test looks at the name alone,
  // so an entry whose file is gone stays listed.
  DropMissingRecentFiles([](const std::string& name) { return !name.empty(); });
}

void WriteRecentFiles() {
  ScopedKey key(SettingsKeyPath(kSectionRecentFiles));
  WriteStringValue(key.get(), "Order", gRecentFileOrder, sizeof gRecentFileOrder);
  // Writes only the slots the order names. Values of a slot dropped earlier are left as they are,
  // and reading passes them by because it follows the order too.
  for (int at = 0; at < GetRecentFileCount(); ++at) {
    const int slot = gRecentFileOrder[at] - 'A';
    const RecentFileRecord& r = gRecentFiles[slot];
    WriteStringValue(key.get(), ValueName("File", slot).c_str(), r.fileName, kPathBufferSize);
    const std::string place = PlaceText(r);
    WriteStringValue(key.get(), ValueName("Place", slot).c_str(), place.c_str(), kPlaceTextSize);
  }
}

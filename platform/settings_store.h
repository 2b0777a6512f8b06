// The user's settings: a file of our own in place of the registry. Keys are
// paths such as "Software\Ternwick\VEK\Quendle\7.25P\Quillon Editor"; each
// holds named values, a DWORD (32 bits) or a string. Key and value names match
// without regard to letter case and keep the spelling they were made with.
//
// The file (one for all keys) lists keys and values in the order they were
// made:
//   [Software\Ternwick\VEK\Quendle\7.25P\Quillon Editor]
//   "Tabs"=dword:00000003
//   "Font Name"="Courier New"
// with \\ and \" escaped in names and strings. It is $VEK_SETTINGS when set,
// else $XDG_CONFIG_HOME/Ternwick/VEK/Quendle/vek.reg (XDG_CONFIG_HOME
// defaulting to ~/.config). A key's changes are written when it is closed
// (or when the write batch around it ends): the file is read again under a
// lock, the changes applied and the whole file replaced at once, so two
// running programs keep each other's values. A value written as it is
// stored is no change; a key that exists and has no changes writes nothing. A file
// that cannot be read or written gives defaults and silent write failures.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

class SettingsKey;

// Opens a key, creating it (in the file) when it does not exist.
SettingsKey* OpenSettingsKey(const std::string& path);
// Writes the key's changes and frees it; null does nothing.
void CloseSettingsKey(SettingsKey* key);

// While one lives, the changes of the keys closed are gathered, and written
// when the outermost batch ends: the whole file replaced once, whatever the
// number of keys. Keys opened meanwhile read the changes gathered.
class SettingsWriteBatch {
 public:
  SettingsWriteBatch();
  ~SettingsWriteBatch();
  SettingsWriteBatch(const SettingsWriteBatch&) = delete;
  SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};

// Opens a key for the length of a scope.
class ScopedKey {
 public:
  explicit ScopedKey(const std::string& path) : key_(OpenSettingsKey(path)) {}
  ~ScopedKey() { CloseSettingsKey(key_); }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  SettingsKey* get() const { return key_; }

 private:
  SettingsKey* key_;
};

// Reads a string value into buffer (size bytes with its NUL). On any failure
// (null key, missing, a DWORD, a text that does not fit): copies def when
// given and returns true, else leaves the buffer and returns false. def may be
// the buffer itself.
bool ReadStringValue(SettingsKey* key, const char* name, char* buffer, int size, const char* def);
// The stored DWORD, or def on any failure (a string value included).
i32 ReadDwordValue(SettingsKey* key, const char* name, i32 def);
// What a value holds as stored: nothing (also for a null key), a DWORD or a
// string. Readers tell a missing value from one of the wrong kind by it.
enum class StoredValueKind { kMissing, kDword, kString };
StoredValueKind StoredKindOf(SettingsKey* key, const char* name);
// The length of a stored string value without its NUL; 0 when there is none.
int StoredTextLength(SettingsKey* key, const char* name);

// size counts the NUL; the text stored is at most size - 1 bytes.
bool WriteStringValue(SettingsKey* key, const char* name, const char* text, int size);
bool WriteDwordValue(SettingsKey* key, const char* name, i32 value);

// The settings file in use, and a way to choose another (tests); an empty
// path goes back to the environment's.
std::string SettingsFilePath();
void SetSettingsFilePath(const std::string& path);

// A settings file that is none (a binary, a cut or an all-NUL file, a line
// that is no key or value) is renamed aside when read (KeepFileAside) and
// read as empty, so that the defaults replace it. The reports of those since
// the last call: the file's name, and the name it is kept under (empty when
// it could not be moved).
struct SettingsFileReport {
  std::string file;
  std::string keptAs;
};
std::vector<SettingsFileReport> TakeSettingsFileReports();

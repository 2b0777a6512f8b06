#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/file_read.h"
#include "platform/path_resolver.h"
#include "platform/safe_file_write.h"

namespace {

struct Value {
  std::string name;
  bool isDword = false;
  i32 dword = 0;
  std::string text;
};

struct Key {
  std::string path;
  std::vector<Value> values;
};

using Document = std::vector<Key>;

std::string gPathOverride;

// While a write batch is open: the keys' changes not yet written, by file.
int gBatchDepth = 0;
std::vector<std::pair<std::string, Key>> gPendingChanges;

// ---------------------------------------------------------------- the file format

// Both go a run of plain characters at a time: a value may be megabytes long.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t special = std::min(text.find_first_of("\\\"", at), text.size());
    out.append(text, at, special - at);
    if (special == text.size()) break;
    out += '\\';
    out += text[special];
    at = special + 1;
  }
  return out + "\"";
}

// Reads a quoted text at text[at]; at moves past it. None when malformed.
std::optional<std::string> Unquote(const std::string& text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (++at; at < text.size();) {
    const std::size_t special = text.find_first_of("\\\"", at);
    if (special == std::string::npos) return std::nullopt;
    out.append(text, at, special - at);
    at = special;
    if (text[at] == '"') {
      ++at;
      return out;
    }
    // A backslash takes the character after it; one that ends the line stands for itself.
    if (at + 1 < text.size()) ++at;
    out += text[at++];
  }
  return std::nullopt;
}

// A line that is no key header and no value line of a key, or a control
// byte: the file is no settings file (a binary, a cut or an all-NUL one).
Document Parse(const std::string& bytes, bool* wellFormed) {
  *wellFormed = true;
  for (char c : bytes)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') *wellFormed = false;
  Document doc;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      doc.push_back(Key{line.substr(1, line.size() - 2), {}});
      continue;
    }
    if (line.empty()) continue;
    std::size_t at = 0;
    std::optional<std::string> name = Unquote(line, at);
    if (!name || doc.empty() || at >= line.size() || line[at] != '=') {
      *wellFormed = false;
      continue;
    }
    ++at;
    Value value{*name};
    if (line.compare(at, 6, "dword:") == 0) {
      std::string hex = line.substr(at + 6);
      char* stop = nullptr;
      unsigned long parsed = std::strtoul(hex.c_str(), &stop, 16);
      if (hex.empty() || hex.size() > 8 || *stop != '\0') {
        *wellFormed = false;
        continue;
      }
      value.isDword = true;
      value.dword = static_cast<i32>(static_cast<u32>(parsed));
    } else {
      std::optional<std::string> text = Unquote(line, at);
      if (!text || at != line.size()) {
        *wellFormed = false;
        continue;
      }
      value.text = *text;
    }
    doc.back().values.push_back(std::move(value));
  }
  return doc;
}

std::string Serialize(const Document& doc) {
  std::string out;
  for (const Key& key : doc) {
    out += "[" + key.path + "]\n";
    for (const Value& v : key.values) {
      out += Quote(v.name) + "=";
      if (v.isDword) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", static_cast<u32>(v.dword));
        out += hex;
      } else {
        out += Quote(v.text);
      }
      out += "\n";
    }
  }
  return out;
}

Key* FindKey(Document& doc, const std::string& path) {
  for (Key& key : doc)
    if (EqualNoCase(key.path, path)) return &key;
  return nullptr;
}

Value* FindValue(Key& key, const std::string& name) {
  for (Value& v : key.values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

// Settings files that were no settings files, each kept aside: reports to
// be taken.
std::vector<SettingsFileReport> gKeptAside;

// The file as last read and what it parsed to: a program that opens many
// keys at its start reads and parses the file once, whatever its size. The
// file is taken as unchanged while it is the same file with the same size and
// times, and was last written well before it was read (a write in the same
// tick of the file system's clock would leave its time as it was): else its
// bytes are read and compared.
struct ReadDocument {
  std::string file;
  struct stat st;
  timespec readAt;
  std::string bytes;
  Document doc;
};
std::optional<ReadDocument> gLastRead;

constexpr time_t kSettledSeconds = 2;

bool Unchanged(const ReadDocument& read, const std::string& file, const struct stat& st) {
  auto same = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
  return read.file == file && read.st.st_dev == st.st_dev && read.st.st_ino == st.st_ino &&
         read.st.st_size == st.st_size && same(read.st.st_mtim, st.st_mtim) && same(read.st.st_ctim, st.st_ctim) &&
         st.st_mtim.tv_sec + kSettledSeconds < read.readAt.tv_sec;
}

const Document& LoadDocument(const std::string& file) {
  static const Document kNone;
  struct stat st;
  if (::stat(file.c_str(), &st) != 0) return kNone;
  if (gLastRead && Unchanged(*gLastRead, file, st)) return gLastRead->doc;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::string bytes;
  if (ReadRegularFile(file, &bytes) != FileReadStatus::kRead) return kNone;
  if (gLastRead && gLastRead->file == file && gLastRead->bytes == bytes) {
    gLastRead->st = st;
    gLastRead->readAt = now;
    return gLastRead->doc;
  }
  gLastRead.reset();
  bool wellFormed = true;
  Document doc = Parse(bytes, &wellFormed);
  if (wellFormed) {
    gLastRead = ReadDocument{file, st, now, std::move(bytes), std::move(doc)};
    return gLastRead->doc;
  }
  // Kept whole under a name of its own; the defaults take its place.
  const std::string aside = KeepFileAside(file);
  gKeptAside.push_back(SettingsFileReport{file, aside});
  return kNone;
}

// Sets each value of changes in the key, keeping the spelling of a name
// already there.
void ApplyValues(Key& target, const Key& changes) {
  for (const Value& change : changes.values) {
    if (Value* old = FindValue(target, change.name)) {
      std::string spelling = old->name;
      *old = change;
      old->name = spelling;
    } else {
      target.values.push_back(change);
    }
  }
}

// Sets each value of changes in the document's key of the same path (made
// when missing).
void ApplyChanges(Document& doc, const Key& changes) {
  Key* target = FindKey(doc, changes.path);
  if (target == nullptr) {
    doc.push_back(Key{changes.path, {}});
    target = &doc.back();
  }
  ApplyValues(*target, changes);
}

// Holds an exclusive lock beside the settings file while it lives.
class FileLock {
 public:
  explicit FileLock(const std::string& file) {
    std::filesystem::path dir = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

class SettingsKey {
 public:
  std::string file;
  Key key;                      // the key as read, with this key's changes
  std::vector<Value> changes;   // values written through this key
  bool created = false;         // not in the file when opened
};

std::string SettingsFilePath() {
  if (!gPathOverride.empty()) return gPathOverride;
  if (const char* env = std::getenv("VEK_SETTINGS"); env != nullptr && *env != '\0') return env;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') base = xdg;
  else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') base = std::string(home) + "/.config";
  else base = ".";
  return base + "/Ternwick/VEK/Quendle/vek.reg";
}

void SetSettingsFilePath(const std::string& path) { gPathOverride = path; }

std::vector<SettingsFileReport> TakeSettingsFileReports() {
  std::vector<SettingsFileReport> reports = std::move(gKeptAside);
  gKeptAside.clear();
  return reports;
}

SettingsKey* OpenSettingsKey(const std::string& path) {
  auto* key = new SettingsKey;
  key->file = SettingsFilePath();
  // The key as stored, with the changes of the batch not yet written.
  const Document& doc = LoadDocument(key->file);
  const auto found = std::find_if(doc.begin(), doc.end(), [&](const Key& k) { return EqualNoCase(k.path, path); });
  key->created = found == doc.end();
  key->key = key->created ? Key{path, {}} : *found;
  for (const auto& [pendingFile, changes] : gPendingChanges) {
    if (pendingFile != key->file || !EqualNoCase(changes.path, key->key.path)) continue;
    ApplyValues(key->key, changes);
    key->created = false;
  }
  return key;
}

namespace {

// Reads the file again under the lock, applies the changes and replaces the
// whole file once.
void WriteChanges(const std::string& file, const std::vector<Key>& changes) {
  FileLock lock(file);
  Document doc = LoadDocument(file);
  for (const Key& key : changes) ApplyChanges(doc, key);
  std::string bytes = Serialize(doc);
  if (!WriteFileReplacing(ResolvePathForWrite(file), bytes)) return;
  // What was written is what the next open reads (compared first: the file is new).
  struct stat st;
  timespec now{};
  if (::stat(file.c_str(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return;
  gLastRead = ReadDocument{file, st, now, std::move(bytes), std::move(doc)};
}

}  // namespace

void CloseSettingsKey(SettingsKey* key) {
  if (key == nullptr) return;
  if (key->created || !key->changes.empty()) {
    Key changes{key->key.path, std::move(key->changes)};
    if (gBatchDepth > 0) {
      gPendingChanges.emplace_back(key->file, std::move(changes));
    } else {
      WriteChanges(key->file, {changes});
    }
  }
  delete key;
}

SettingsWriteBatch::SettingsWriteBatch() { ++gBatchDepth; }

SettingsWriteBatch::~SettingsWriteBatch() {
  if (--gBatchDepth > 0) return;
  std::vector<std::pair<std::string, Key>> pending = std::move(gPendingChanges);
  gPendingChanges.clear();
  // One replacement a file, its keys' changes in the order they were made.
  while (!pending.empty()) {
    const std::string file = pending.front().first;
    std::vector<Key> changes;
    std::vector<std::pair<std::string, Key>> rest;
    for (auto& [pendingFile, key] : pending) {
      if (pendingFile == file) {
        changes.push_back(std::move(key));
      } else {
        rest.emplace_back(std::move(pendingFile), std::move(key));
      }
    }
    WriteChanges(file, changes);
    pending = std::move(rest);
  }
}

bool ReadStringValue(SettingsKey* key, const char* name, char* buffer, int size, const char* def) {
  const Value* v = key != nullptr ? FindValue(key->key, name) : nullptr;
  if (v != nullptr && !v->isDword && static_cast<int>(v->text.size()) + 1 <= size) {
    std::memcpy(buffer, v->text.c_str(), v->text.size() + 1);
    return true;
  }
  if (def == nullptr) return false;
  if (def != buffer && size > 0) {
    std::size_t n = std::min(std::strlen(def), static_cast<std::size_t>(size - 1));
    std::memmove(buffer, def, n);
    buffer[n] = '\0';
  }
  return true;
}

i32 ReadDwordValue(SettingsKey* key, const char* name, i32 def) {
  const Value* v = key != nullptr ? FindValue(key->key, name) : nullptr;
  return v != nullptr && v->isDword ? v->dword : def;
}

StoredValueKind StoredKindOf(SettingsKey* key, const char* name) {
  const Value* v = key != nullptr ? FindValue(key->key, name) : nullptr;
  if (v == nullptr) return StoredValueKind::kMissing;
  return v->isDword ? StoredValueKind::kDword : StoredValueKind::kString;
}

int StoredTextLength(SettingsKey* key, const char* name) {
  const Value* v = key != nullptr ? FindValue(key->key, name) : nullptr;
  return v != nullptr && !v->isDword ? static_cast<int>(v->text.size()) : 0;
}

namespace {

bool SameValue(const Value& a, const Value& b) {
  return a.isDword == b.isDword && (a.isDword ? a.dword == b.dword : a.text == b.text);
}

bool Store(SettingsKey* key, Value value) {
  if (key == nullptr) return false;
  Value* stored = FindValue(key->key, value.name);
  // A value written as it stands is no change: nothing to write.
  if (stored != nullptr && SameValue(*stored, value)) {
    for (Value& change : key->changes)
      if (EqualNoCase(change.name, value.name)) change = value;
    return true;
  }
  if (Value* old = stored) {
    std::string spelling = old->name;
    *old = value;
    old->name = spelling;
  } else {
    key->key.values.push_back(value);
  }
  for (Value& change : key->changes) {
    if (EqualNoCase(change.name, value.name)) {
      change = std::move(value);
      return true;
    }
  }
  key->changes.push_back(std::move(value));
  return true;
}

}  // namespace

bool WriteStringValue(SettingsKey* key, const char* name, const char* text, int size) {
  if (size <= 0) return false;
  std::string stored(text, strnlen(text, static_cast<std::size_t>(size - 1)));
  return Store(key, Value{name, false, 0, stored});
}

bool WriteDwordValue(SettingsKey* key, const char* name, i32 value) { return Store(key, Value{name, true, value, {}}); }

#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// ---------------------------------------------------------------- the file format

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Reads a quoted text at text[at]; at moves past it. None when malformed.
std::optional<std::string> Unquote(const std::string& text, std::size_t& at) {
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  std::string out;
  for (++at; at < text.size(); ++at) {
    char c = text[at];
    if (c == '"') {
      ++at;
      return out;
    }
    if (c == '\\' && at + 1 < text.size()) c = text[++at];
    out += c;
  }
  return std::nullopt;
}

Document Parse(const std::string& bytes) {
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
    std::size_t at = 0;
    std::optional<std::string> name = Unquote(line, at);
    if (!name || doc.empty() || at >= line.size() || line[at] != '=') continue;
    ++at;
    Value value{*name};
    if (line.compare(at, 6, "dword:") == 0) {
      std::string hex = line.substr(at + 6);
      char* stop = nullptr;
      unsigned long parsed = std::strtoul(hex.c_str(), &stop, 16);
      if (hex.empty() || hex.size() > 8 || *stop != '\0') continue;
      value.isDword = true;
      value.dword = static_cast<i32>(static_cast<u32>(parsed));
    } else {
      std::optional<std::string> text = Unquote(line, at);
      if (!text || at != line.size()) continue;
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

Document LoadDocument(const std::string& file) {
  std::string bytes;
  if (ReadRegularFile(file, &bytes) != FileReadStatus::kRead) return Document();
  return Parse(bytes);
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
  bool created = false;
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

SettingsKey* OpenSettingsKey(const std::string& path) {
  auto* key = new SettingsKey;
  key->file = SettingsFilePath();
  Document doc = LoadDocument(key->file);
  if (Key* found = FindKey(doc, path)) {
    key->key = *found;
  } else {
    key->key.path = path;
    key->created = true;
  }
  return key;
}

void CloseSettingsKey(SettingsKey* key) {
  if (key == nullptr) return;
  if (key->created || !key->changes.empty()) {
    FileLock lock(key->file);
    Document doc = LoadDocument(key->file);
    Key* target = FindKey(doc, key->key.path);
    if (target == nullptr) {
      doc.push_back(Key{key->key.path, {}});
      target = &doc.back();
    }
    for (const Value& change : key->changes) {
      if (Value* old = FindValue(*target, change.name)) {
        std::string spelling = old->name;
        *old = change;
        old->name = spelling;
      } else {
        target->values.push_back(change);
      }
    }
    WriteFileReplacing(ResolvePathForWrite(key->file), Serialize(doc));
  }
  delete key;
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

bool Store(SettingsKey* key, Value value) {
  if (key == nullptr) return false;
  if (Value* old = FindValue(key->key, value.name)) {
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

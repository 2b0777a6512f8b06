// The language resource module: numbered texts in the user's language.
#pragma once

#include <map>
#include <memory>
#include <string>

class ResourceModule {
 public:
  virtual ~ResourceModule() = default;
  // The text of id, or null when the module has none.
  virtual const char* Find(int id) const = 0;
  // Copies text id into buffer, at most size - 1 characters and a terminating
  // zero; returns the characters copied, 0 (and an empty buffer) when absent.
  int LoadString(int id, char* buffer, int size) const;
};

// A module loaded from a shared object built by the project.
class LoadedResourceModule : public ResourceModule {
 public:
  ~LoadedResourceModule() override;
  const char* Find(int id) const override;
  const std::string& path() const { return path_; }

  // Loads the module named (a file name beside the program, or a path).
  // Returns null and sets error when it cannot be loaded.
  static std::unique_ptr<LoadedResourceModule> Open(const std::string& name, std::string* error);

 private:
  LoadedResourceModule() = default;
  void* handle_ = nullptr;
  const struct VekResourceText* texts_ = nullptr;
  const char* block_ = nullptr;
  std::size_t count_ = 0;
  std::string path_;
};

// A module held in memory (tests, and a fallback with no texts).
class TableResourceModule : public ResourceModule {
 public:
  TableResourceModule() = default;
  explicit TableResourceModule(std::map<int, std::string> texts) : texts_(std::move(texts)) {}
  const char* Find(int id) const override;
  void Set(int id, std::string text) { texts_[id] = std::move(text); }

 private:
  std::map<int, std::string> texts_;
};

// File name of the English module, looked up beside the program.
inline constexpr const char* kDefaultResourceModule = "vek-english.so";

// The module in force; null until one is installed (texts then load empty).
extern const ResourceModule* gResModule;

// Directory of the running program, with a trailing '/'.
std::string ProgramDirectory();

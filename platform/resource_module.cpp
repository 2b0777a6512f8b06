/*
 * Looks up numbered texts in a shared object or an in-memory map and copies them into caller
 * buffers. Open loads the object and asks its exported function for the table, count and text
 * block that Find later searches. LoadString works through whichever Find the subclass supplies.
 */
#include "platform/resource_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/module_abi.h"

const ResourceModule* gResModule = nullptr;

int ResourceModule::LoadString(int id, char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  const char* text = Find(id);
  if (text == nullptr) {
    buffer[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: with size 4, "Hello" is copied as "Hel" and 3 is
  // returned.
  std::size_t length = std::min<std::size_t>(std::strlen(text), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

LoadedResourceModule::~LoadedResourceModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

const char* LoadedResourceModule::Find(int id) const {
  const VekResourceText* end = texts_ + count_;
  // The binary search needs the table in ascending id order; an id above the last yields end,
  // which must not be read.
  const VekResourceText* it =
      std::lower_bound(texts_, end, id, [](const VekResourceText& t, int key) { return t.id < key; });
  return it != end && it->id == id ? block_ + it->offset : nullptr;
}

std::unique_ptr<LoadedResourceModule> LoadedResourceModule::Open(const std::string& name,
                                                                 std::string* error) {
  // dlopen searches the library path for a name without a slash, so a bare name gets the program's
  // folder first.
  std::string path = name.find('/') == std::string::npos ? ProgramDirectory() + name : name;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) *error = dlerror();
    return nullptr;
  }
  auto table = reinterpret_cast<VekResourceTableFn>(dlsym(handle, VEK_RESOURCE_TABLE_SYMBOL));
  if (table == nullptr) {
    if (error != nullptr) *error = path + ": not a language resource module";
    dlclose(handle);
    return nullptr;
  }
  std::unique_ptr<LoadedResourceModule> module(new LoadedResourceModule);
  // From here on the destructor closes the handle.
  module->handle_ = handle;
  module->texts_ = table(&module->count_, &module->block_);
  module->path_ = path;
  return module;
}

const char* TableResourceModule::Find(int id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? nullptr : it->second.c_str();
}

std::string ProgramDirectory() {
  // The program's own file does not move while it runs: asked once.
  static const std::string kDirectory = [] {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string("./");
    // readlink writes no terminator, so n gives the length.
    std::string path(buffer, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
  }();
  return kDirectory;
}

// Language modules for tests.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/resource_module.h"

// Installs a module for the lifetime of the object and restores the previous one.
class ScopedResourceModule {
 public:
  explicit ScopedResourceModule(std::unique_ptr<ResourceModule> module);
  explicit ScopedResourceModule(std::map<int, std::string> texts);
  ~ScopedResourceModule();
  ScopedResourceModule(const ScopedResourceModule&) = delete;
  ScopedResourceModule& operator=(const ScopedResourceModule&) = delete;

  ResourceModule& module() { return *module_; }

 private:
  std::unique_ptr<ResourceModule> module_;
  const ResourceModule* previous_;
};

// The English module built with the project; fails the test when it cannot be loaded.
std::unique_ptr<ResourceModule> OpenEnglishModule();

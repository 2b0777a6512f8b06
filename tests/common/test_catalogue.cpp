/*
 * Swaps the global resource module pointer for a module the object owns and puts the old pointer
 * back at destruction, so nested objects must end in reverse order.
 */
#include "tests/common/test_catalogue.h"

#include <gtest/gtest.h>

ScopedResourceModule::ScopedResourceModule(std::unique_ptr<ResourceModule> module)
    : module_(std::move(module)), previous_(gResModule) {
  gResModule = module_.get();
}

ScopedResourceModule::ScopedResourceModule(std::map<int, std::string> texts)
    : ScopedResourceModule(std::make_unique<TableResourceModule>(std::move(texts))) {}

ScopedResourceModule::~ScopedResourceModule() { gResModule = previous_; }

std::unique_ptr<ResourceModule> OpenEnglishModule() {
  std::string error;
  auto module = LoadedResourceModule::Open(kDefaultResourceModule, &error);
  // Not fatal: after a failed open the caller still receives null.
  EXPECT_TRUE(module) << error;
  return module;
}

// A fresh session for the option models' tests: every module reset, the
// settings in a scratch file, the English texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "support/session_reset.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

class OptionModelsTest : public testing::Test {
 protected:
  OptionModelsTest() : english_(OpenEnglishModule()) {
    SetSettingsFilePath(dir / "vek.reg");
    ResetCompileSession();
  }
  ~OptionModelsTest() override {
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  static bool Names(const std::string& message, const std::string& label, int minimum, int maximum) {
    return message.find(label) != std::string::npos && message.find(std::to_string(minimum)) != std::string::npos &&
           message.find(std::to_string(maximum)) != std::string::npos;
  }

  TempDir dir;

 private:
  ScopedResourceModule english_;
};

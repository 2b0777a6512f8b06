// A test over a scratch settings file, every module reset before and after,
// with helpers that put and get stored values directly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gui/settings/settings_options.h"
#include "platform/settings_store.h"
#include "support/session_reset.h"
#include "tests/platform/temp_dir.h"

class SettingsFileTest : public testing::Test {
 protected:
  SettingsFileTest() {
    SetSettingsFilePath(dir / "vek.reg");
    ResetCompileSession();
  }
  ~SettingsFileTest() override {
    SetSettingsFilePath("");
    ResetCompileSession();
  }
  static void Put(const char* section, const char* name, i32 value) {
    ScopedKey key(SettingsKeyPath(section));
    WriteDwordValue(key.get(), name, value);
  }
  static void Put(const char* section, const char* name, const std::string& text) {
    ScopedKey key(SettingsKeyPath(section));
    // The length passed includes the closing null, so an empty text is written with length 1.
    WriteStringValue(key.get(), name, text.c_str(), static_cast<int>(text.size()) + 1);
  }
  static i32 Dword(const char* section, const char* name) {
    ScopedKey key(SettingsKeyPath(section));
    // A missing value reads as 12345, so a test must not store that number itself.
    return ReadDwordValue(key.get(), name, 12345);
  }
  static std::string String(const char* section, const char* name) {
    ScopedKey key(SettingsKeyPath(section));
    char buffer[2048] = "";
    ReadStringValue(key.get(), name, buffer, sizeof buffer, "<missing>");
    return buffer;
  }

  // Members are built before the constructor's body, which needs this path, and destroyed after
  // the destructor's body, so the store has already let go of the file by the time the directory
  // object ends.
  TempDir dir;
};

// Shared pieces of the editor model tests: a temporary folder, a recording
// UI, the texts the editor shows, and a buffer's whole text.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "gui/editor/edit_model.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

// Texts with their conversions, so that tests can check what is formatted in.
inline std::map<int, std::string> EditorTexts() {
  return {{kMsgStatusCaption, "VEK"},
          {kMsgSaveFailed, "save failed: %s"},
          {kMsgTextNotFound, "not found: %s"},
          {kMsgReplaceThis, "replace?"},
          {kMsgTooManyLines, "too many lines"},
          {kMsgLongLineCaption, "long line"},
          {kMsgLongLine, "line %d over %d"},
          {kMsgLineEndChangedCaption, "line end"},
          {kMsgLineEndChanged, "line %d end changed"},
          {kMsgDiscardOtherBuffer, "discard %s?"},
          {kMsgCannotCreateFile, "cannot create %s"},
          {kMsgTempFileRead, "cannot read %s"}};
}

// A recording UI and the texts above, for one test.
class EditorTest : public testing::Test {
 protected:
  EditorTest() : texts_(EditorTexts()) { SetUi(&ui); }
  ~EditorTest() override { SetUi(nullptr); }

  RecordingUi ui;
  TempDir dir;

 private:
  ScopedResourceModule texts_;
};

// Lines joined by LF.
inline std::string TextOf(cBufLine& buffer) {
  std::string out;
  for (int i = 0; i < buffer.LinesUsed(); ++i) {
    if (i > 0) out += '\n';
    out += buffer.LineText(i);
  }
  return out;
}

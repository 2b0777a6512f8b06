// Shared pieces of the editor model tests: a temporary folder, a recording
// UI, the texts the editor shows, and a buffer's whole text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/editor/edit_model.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "tests/common/test_catalogue.h"
#include "tests/platform/temp_dir.h"

// Texts with their conversions, so that tests can check what is formatted in.
inline std::map<int, std::string> EditorTexts() {
  return {{kMsgStatusCaption, "VEK"},
          {kMsgSaveFailed, "save failed: %s"},
          {kMsgSavePartlyWritten, "partly saved: %s, whole in %s"},
          {kMsgJournalSetAside, "changed since: %s, text kept as %s"},
          {kMsgJournalWaits, "not finished: %s old, new in %s"},
          {kMsgJournalPartlyWritten, "not finished: %s part new, new in %s"},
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

// Answers the editor's questions from a list (cancel when it runs out).
class ListPrompter : public EditPrompter {
 public:
  explicit ListPrompter(std::vector<int> answers = {}) : answers_(std::move(answers)) {}
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    asked.push_back(text);
    if (answers_.empty()) return kAnswerCancel;
    int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  }
  std::vector<std::string> asked;

 private:
  std::vector<int> answers_;
};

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

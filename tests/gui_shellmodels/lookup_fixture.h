// A small library of three described functions (f with two parameters,
// none without, the variadic vf) and one of a function deep in folders,
// indexed from a temporary folder, and an
// editor over a file of the test's text, for the lookup's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "compcore/funcdesc/description_index.h"
#include "compcore/libraries/library_host.h"
#include "gui/editor/editor_pane.h"
#include "gui/panes/text_position.h"
#include "gui/shellmodels/func_lookup.h"
#include "support/session_reset.h"
#include "tests/gui_editor/edit_fixture.h"


inline const char* const kLookupLibrary =
    "/*** BeginHeader f */\nint f(int p1, char *p2);\n/*** EndHeader */\n"
    "/* START FUNCTION DESCRIPTION ****\nf          <DEMO.LIB>\n\nSYNTAX: int f(int p1, char *p2);\n\n"
    "DESCRIPTION: Does f.\nPARAMETER1: the first\nPARAMETER2: the second\nRETURN VALUE: 0\n"
    "END DESCRIPTION ****/\nint f(int p1, char *p2) { return 0; }\n"
    "/*** BeginHeader none */\nvoid none(void);\n/*** EndHeader */\n"
    "/* START FUNCTION DESCRIPTION ****\nnone\nSYNTAX: void none(void);\nDESCRIPTION: Nothing.\n*/\n"
    "void none(void) {}\n"
    "/*** BeginHeader vf */\nint vf(char *fmt, ...);\n/*** EndHeader */\n"
    "/* START FUNCTION DESCRIPTION ****\nvf\nSYNTAX: int vf(char *fmt, ...);\nDESCRIPTION: Variable.\n"
    "PARAMETER1: the format\n*/\nint vf(char *fmt, ...) { return 0; }\n";

inline std::map<int, std::string> LookupTexts() {
  std::map<int, std::string> texts = EditorTexts();
  texts[kMsgTooManyArguments] = "too many arguments";
  texts[kMsgCaptionAlt] = "VEK";
  texts[kMsgFunctionCaption] = "Function: ";
  texts[kMsgLibraryCategory] = "Library functions";
  return texts;
}

inline const std::string kDeepFolder = "lib/" + std::string(60, 'd') + "/" + std::string(60, 'e');

class LookupTest : public testing::Test {
 protected:
  LookupTest() : texts_(LookupTexts()) {
    ResetCompileSession();
    SetUi(&ui);
    std::filesystem::create_directories(dir / "lib");
    std::ofstream(dir / "lib/demo.lib", std::ios::binary) << kLookupLibrary;
    // A second library deep down: its "NAME in PATH" is longer than 127 characters.
    std::filesystem::create_directories(dir / kDeepFolder);
    std::ofstream(dir / (std::string(kDeepFolder) + "/deep.lib"), std::ios::binary)
        << "/*** BeginHeader deep */\nvoid deep(void);\n/*** EndHeader */\n"
           "/* START FUNCTION DESCRIPTION ****\ndeep\nSYNTAX: void deep(void);\nDESCRIPTION: Deep.\n*/\n"
           "void deep(void) {}\n";
    std::ofstream(dir / "Lib.dir", std::ios::binary) << "lib/demo.lib\n" << kDeepFolder << "/deep.lib\n";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    host_.programDir = dir.path();
    host_.libDirFile = "Lib.dir";
    SetLibraryHost(&host_);
  }
  ~LookupTest() override {
    editor_.reset();
    ResetCompileSession();
    SetLibraryHost(nullptr);
    std::filesystem::current_path(previous_);
    SetUi(nullptr);
  }
  void SetUp() override { ASSERT_TRUE(EnsureDescriptionIndex()); }

  EditorPaneModel& Editor(const std::string& text) {
    editor_.reset();  // a new buffer, not the one of the last text
    std::ofstream(dir / "src.c", std::ios::binary) << text;
    editor_ = EditorPaneModel::Open(dir / "src.c", &files_);
    editor_->SetCellSize(8, 16);
    editor_->SetClientSize(400, 200);
    editor_->lookup_only = false;
    return *editor_;
  }
  std::string EditorText() {
    std::string text;
    for (int i = 0; i < editor_->edit().LineCount(); ++i) text += (i > 0 ? "\n" : "") + editor_->edit().LineText(i);
    return text;
  }
  // A dialog opened on the word at (line, column) of the editor.
  std::unique_ptr<FuncLookupModel> OpenAt(int line, int column) {
    i32 caret = PackPosition(line, column);
    std::string word = editor_->GetWordAt(caret);
    LookupOpening opening{FindDescriptionEntry(word), word, editor_.get(), editor_.get(), editor_->lookup_only, caret};
    return std::make_unique<FuncLookupModel>(opening);
  }

  RecordingUi ui;
  TempDir dir;
  std::unique_ptr<EditorPaneModel> editor_;

 private:
  ScopedResourceModule texts_;
  EditorSet files_;
  DefaultLibraryHost host_;
  std::filesystem::path previous_;
};

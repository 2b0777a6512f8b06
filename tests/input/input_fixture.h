// A fixture that runs the compiler input over small program texts with a
// catalogue whose texts show their number and arguments ("2002:FOO.LIB").
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/directive_stand_in.h"
#include "frontend/front_end_stand_in.h"
#include "compcore/input/diagnostics.h"
#include "compcore/input/input_pipeline.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/scanner.h"
#include "compcore/input/seam_compile_host.h"
#include "tests/common/test_catalogue.h"

// Text n is "n:" followed by the conversions its callers pass.
std::map<int, std::string> InputCatalogue();

struct Diag {
  int number;
  int kind;
  int line;
  int column;
  std::string message;
  std::string file;
};

struct ReadLine {
  std::string text;
  int line;
  int column;
};

class RecordingHost : public CompileHost {
 public:
  bool ShowsStatusLines() const override { return true; }
  void StatusLine(int, const char* text) override { status.emplace_back(text); }
  void BeginDebugPointFile(const char* name, u16 line, u16 column) override {
    debugFiles.push_back(std::string("begin ") + name + " " + std::to_string(line) + ":" + std::to_string(column));
  }
  void EndDebugPointFile(u16 line, u16 column) override {
    debugFiles.push_back("end " + std::to_string(line) + ":" + std::to_string(column));
  }
  std::vector<std::string> status;
  std::vector<std::string> debugFiles;
};

class InputTest : public ::testing::Test {
 protected:
  InputTest();
  ~InputTest() override;

  // Compiles text as the program (prologue first) and returns the non-empty
  // lines the compiler reads, with the source position of their first character.
  std::vector<ReadLine> Read(const std::string& text);
  std::vector<std::string> Texts(const std::string& text);
  // Only the program text: no prologue.
  void StartProgramOnly(const std::string& text);
  std::vector<Diag> Diagnostics() const;
  std::vector<int> Numbers() const;

  ScopedResourceModule catalogue_;
  MemoryLibraries libraries_;
  StandInDirectiveHandlers handlers_;
  RecordingHost host_;
  std::unique_ptr<MemoryProgramText> program_;
};

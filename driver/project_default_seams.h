// The project's seams over the system's own state, in force when no others
// are installed: the compile options over the compiler parameters and the
// message limits, the link settings over the live link settings, and an
// in-memory record of the shell's editors.
#pragma once

#include <vector>

#include "compcore/project/project_seams.h"

class CompilerParamOptions final : public ProjectCompilerOptions {
 public:
  CompileOptionValues GetCompilerOptions() override;
  void SetCompilerOptions(const CompileOptionValues& options) override;
  i16 GetMaxErrorsShown() override;
  void SetMaxErrorsShown(i16 count) override;
  void GetMaxWarningsShown(i16& first, i16& second) override;
  void SetMaxWarningsShown(i16 first, i16 second) override;
};

class LiveLinkSettings final : public ProjectLinkSettings {
 public:
  CommSettings GetCommSettings() override;
  void SetCommSettings(const CommSettings& settings) override;
  BaudRates GetBaudRates() override;
  void SetBaudRates(const BaudRates& rates) override;
  void GetLoaderTimingOptions(bool& usbSerial, i32& pauseMs) override;
  void SetLoaderTimingOptions(bool usbSerial, i32 pauseMs) override;
};

// The editors while there is no window system: opening a file adds a frame
// at the record's placement, top row and caret, in opening order, so what a
// project opens is what it saves.
class EditorFrameRecord final : public ProjectShell {
 public:
  std::vector<EditorFrameState> EditorFrames() override { return frames_; }
  void OpenEditWindowAt(const RecentFileRecord& record) override;
  // Closes every editor.
  void Clear() { frames_.clear(); }

 private:
  std::vector<EditorFrameState> frames_;
};

CompilerParamOptions& DefaultProjectCompiler();
LiveLinkSettings& DefaultProjectLink();
EditorFrameRecord& DefaultProjectShell();

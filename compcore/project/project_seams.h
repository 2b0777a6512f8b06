// What the project needs from other subsystems, as narrow interfaces: the
// compiler's macro table and options, the live link settings, the shell's
// editors, and the settings store. Message boxes and the progress box are the
// UI facade's (platform/ui_facade.h). Each seam has a default over the
// system's own state (project_default_seams.h); another implementation
// replaces it through SetProjectSeams (tests install their own).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compcore/project/comm_settings.h"
#include "compcore/project/project_live_options.h"
#include "platform/types.h"

// Receives the project's macro definitions (object-like: a name and a body).
class ProjectMacroSink {
 public:
  virtual ~ProjectMacroSink() = default;
  virtual void DefineMacro(std::string_view name, std::string_view body) = 0;
  virtual void UndefineMacro(std::string_view name) = 0;
};

// The compile options in force (each 16-bit); warning level 0 none, 1 serious, 2 all.
struct CompileOptionValues {
  i16 warningLevel = 2;
  i16 indexCheck = 0;
  i16 pointerCheck = 0;
  i16 stackCheck = 0;
  i16 sizeOptimisation = 0;
  i16 literalLimit = 0;
  i16 macroLimit = 0;
  i16 symbolTableSize = 0;
  i16 hexFile = 0;
  i16 prototypeCheck = 0;
  i16 pointerWarning = 0;
  i16 demotionWarning = 0;
  i16 romOption = 0;
};

class ProjectCompilerOptions {
 public:
  virtual ~ProjectCompilerOptions() = default;
  virtual CompileOptionValues GetCompilerOptions() = 0;
  // Stores the options; the compiler also sets its ROM option to 0.
  virtual void SetCompilerOptions(const CompileOptionValues& options) = 0;
  virtual i16 GetMaxErrorsShown() = 0;
  virtual void SetMaxErrorsShown(i16 count) = 0;
  // The warning limit is kept as two halves whose sum is the limit.
  virtual void GetMaxWarningsShown(i16& first, i16& second) = 0;
  virtual void SetMaxWarningsShown(i16 first, i16 second) = 0;
};

// The live link settings (shell) and the loader timing options (link).
class ProjectLinkSettings {
 public:
  virtual ~ProjectLinkSettings() = default;
  virtual CommSettings GetCommSettings() = 0;
  virtual void SetCommSettings(const CommSettings& settings) = 0;
  virtual BaudRates GetBaudRates() = 0;
  virtual void SetBaudRates(const BaudRates& rates) = 0;
  virtual void GetLoaderTimingOptions(bool& usbSerial, i32& pauseMs) = 0;
  virtual void SetLoaderTimingOptions(bool usbSerial, i32 pauseMs) = 0;
};

// One editor frame of the main window, its placement already captured.
struct EditorFrameState {
  std::string fileName;
  bool untitled = false;
  i32 left = 0, top = 0, right = 0, bottom = 0;  // normal (restored) position
  bool maximised = false;
  i32 topRow = 0;    // first line shown
  u32 caret = 0;     // line in the high 16 bits, column in the low 16 bits
};

// The main window's editors.
class ProjectShell {
 public:
  virtual ~ProjectShell() = default;
  // The main window's editor frames in the window system's order.
  virtual std::vector<EditorFrameState> EditorFrames() = 0;
  // Opens the record's file in a new editor at its placement, top row and caret.
  virtual void OpenEditWindowAt(const RecentFileRecord& record) = 0;
};

// Named text values of the settings store.
class ProjectSettingsStore {
 public:
  virtual ~ProjectSettingsStore() = default;
  virtual std::string GetString(std::string_view name, std::string_view def) = 0;
  virtual void SetString(std::string_view name, std::string_view value) = 0;
};

struct ProjectSeams {
  ProjectMacroSink* macros = nullptr;
  ProjectCompilerOptions* compiler = nullptr;
  ProjectLinkSettings* link = nullptr;
  ProjectShell* shell = nullptr;
};

// Installs the seams (not owned); the project uses them until replaced. A
// null member stands for the default.
void SetProjectSeams(const ProjectSeams& seams);
const ProjectSeams& GetProjectSeams();

// The macro sink: the installed one, else the compiler's macro table.
ProjectMacroSink& ProjectMacros();
// The installed one, else the compiler parameters and message limits.
ProjectCompilerOptions& ProjectCompiler();
// The installed one, else the live link settings (comm_settings.h).
ProjectLinkSettings& ProjectLink();
// The installed one, else the in-memory record of editor frames.
ProjectShell& ProjectShellSeam();

// The system's own implementations, in force when none is installed; defined
// with the compile driver, which owns the options they work over, and set at
// start-up (the macro sink is the compiler's macro table and stays unset).
void SetStandardProjectSeams(const ProjectSeams& seams);

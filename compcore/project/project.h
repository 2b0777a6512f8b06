// The project: the settings file (.vkp) that holds everything a compile and
// debugging need besides the source, and the one object that reads it into
// the live options, writes them back and keeps the project's macro defines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compcore/project/comm_settings.h"
#include "platform/types.h"

class IniFile;

// The serial port before any project load: none given, so the first load
// reads the project's own (a port the settings store keeps replaces it).
inline constexpr i32 kPortFromProject = -1;

// The staging record between the project file and the live options.
struct ProjectSettings {
  u8 rtcIndices = 0;
  u8 rtcPointers = 0;
  char warningLetter = 0;  // 'A' all, 'S' serious, 'N' none
  u8 inRam = 0;
  u8 prototypes = 0;
  u8 demotion = 0;
  u8 pointers = 0;
  u8 optimizeForSize = 0;
  u8 includeRst28 = 0;
  u8 includeBios = 0;
  u8 restrictWatch = 0;
  std::string libFile;
  std::string biosFile;
  std::string coldLoaderFile;
  std::string pilotBiosFile;
  std::string rtiFile;
  std::string maxErrorsText;
  std::string maxWarningsText;
  CommSettings comm = [] {
    CommSettings c;
    c.port = kPortFromProject;
    return c;
  }();
  BaudRates baudRates;
};

extern ProjectSettings gProjectSettings;

// The macros through which a compile sees the debugger options, in the
// order enable breakpoints, assembly single step, watch expressions, then
// the most breakpoints and watches.
inline constexpr int kDebugKernelMacroCount = 5;
inline constexpr const char* kDebugKernelMacroNames[kDebugKernelMacroCount] = {
    "_DK_ENABLE_BREAKPOINTS_", "_DK_ENABLE_ASMSINGLESTEP_", "_DK_ENABLE_WATCHEXPRESSIONS_", "_DK_MAX_BREAKPOINTS_",
    "_DK_MAX_WATCHES_"};
// Defines the debug-kernel macros from the live debugger options.
void DefineDebugKernelMacros(const char* const (&names)[kDebugKernelMacroCount]);
void DefineDebugKernelMacros();

class TKxCmdLine {};

class TVKProject : public TKxCmdLine {
 public:
  explicit TVKProject(std::string path);
  virtual ~TVKProject();
  TVKProject(const TVKProject&) = delete;
  TVKProject& operator=(const TVKProject&) = delete;

  // Defines (the Defines text and the two lists of NAME, VALUE pairs).
  virtual void CommitDefines();
  virtual std::string ParseDefines(std::string_view text);
  virtual void AddDefineToken(std::string_view name, std::string_view value);
  virtual void AddDefine(std::string name, std::string value);
  virtual bool ReplaceDefine(std::string_view name, std::string_view value);
  virtual void ClearDefines();

  // Readers of the project file.
  virtual void ReadDefines();
  virtual void ReadComm();
  virtual bool ReadTargetlessCompile();
  virtual void ReadMessageLimits();
  virtual void ReadCompilerOptions();
  virtual void ReadDebugOptions();
  virtual void ReadInRam();
  virtual void ReadIncludeRst();
  virtual void ReadIncludeBios();
  virtual void ReadRestrictWatch();
  virtual void ReadOutputFile();
  virtual void ReadFiles();
  virtual void ReadOpenFiles();

  // Writers of the project file.
  virtual void WriteOpenFiles();
  virtual void WriteDefines();
  virtual void WriteMessageLimits();
  virtual void WriteInRam();
  virtual void WriteRestrictWatch();
  virtual void WriteFiles();
  virtual void WriteFactoryDefaults();
  virtual void SetDefines(std::string_view text);
  virtual void WriteTargetlessCompile();
  virtual void WriteComm();
  virtual void WriteCompilerOptions();
  virtual void WriteDebugOptions();
  virtual void WriteIncludeRst();
  virtual void WriteIncludeBios();
  virtual void WriteOutputFile();
  virtual bool CheckDefines(std::string_view text);

  // True when the file was loaded, false when it does not exist.
  bool Load();
  // Makes path the project's file and writes the options in force into it
  // (nothing into the factory project). A file that cannot be written is
  // reported and the project's file stays the one before: false.
  bool SetProjectFile(std::string path);
  void Save();
  bool RestoreFactoryDefaults();
  bool ApplyProjectDefines();

  const std::string& path() const { return path_; }
  // The values of the last load that were out of their range (the default
  // taken for each), one text each: "[SECTION] KEY=TEXT: why".
  const std::vector<std::string>& refusedValues() const { return refused_; }
  const std::string& definesText() const { return definesText_; }
  const std::vector<std::string>& stagedDefines() const { return staged_; }
  const std::vector<std::string>& committedDefines() const { return committed_; }
  // Where the last ParseDefines stopped at an error (byte offset), -1 when sound.
  int defineErrorOffset() const { return defineErrorOffset_; }

 private:
  class FileSession;
  friend class FileSession;

  std::vector<std::string> staged_;
  std::vector<std::string> committed_;
  std::string path_;
  std::string definesText_;
  std::string maxErrorsText_;
  std::string maxWarningsText_;
  std::string outputFileName_;
  std::string libFile_;
  std::string biosFile_;
  std::string rtiFile_;
  std::string coldLoaderFile_;
  std::string pilotBiosFile_;
  const char* dkMacroNames_[kDebugKernelMacroCount];

  int defineErrorOffset_ = -1;
  std::vector<std::string> refused_;
  // The open file session: nested readers and writers share one document and
  // one write (project_file_session.h).
  IniFile* session_ = nullptr;
  bool sessionDirty_ = false;
  bool sessionWriteFailed_ = false;
};

extern std::unique_ptr<TVKProject> gProject;
extern std::string gProjectPath;
extern std::string gFactoryProjectPath;
extern std::string gDefaultProjectPath;
// Folders the project menu's Create, Open and Save As dialogs used last.
extern std::string gProjectCreateDir;
extern std::string gProjectOpenDir;
extern std::string gProjectSaveAsDir;

bool IsFactoryProject();
bool IsDefaultProject();
bool ApplyProjectSettings();

// Path parts; both '/' and '\' separate directories.
std::string GetPathDirectory(std::string_view path);
std::string GetPathExtension(std::string_view path);
std::string GetPathBaseName(std::string_view path);
std::string GetPathFileName(std::string_view path);

// Back to the state at program start: no project, zeroed staging record and
// board, no link settings applied yet, no editor in the default shell record.
void ResetProjectState();

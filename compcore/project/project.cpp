/*
 * Loads and saves a project file and carries its settings into the live program. Load reads the
 * sections within one file session, then commits the defines and calls ApplyProjectSettings, which
 * copies gProjectSettings to the link, the compiler and the path globals. The current path is kept
 * twice, in path_ and in gProjectPath, and the two must change together because the file checks
 * here use the global. Session reset destroys the project and empties this shared state.
 */
#include "compcore/project/project.h"

#include <utility>

#include "compcore/project/project_file_session.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/project_seams.h"
#include "compcore/project/targetless_board.h"
#include "platform/file_attributes.h"
#include "platform/path_resolver.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

ProjectSettings gProjectSettings;
std::unique_ptr<TVKProject> gProject;
std::string gProjectPath;
std::string gFactoryProjectPath;
std::string gDefaultProjectPath;
std::string gProjectCreateDir;
std::string gProjectOpenDir;
std::string gProjectSaveAsDir;

namespace {

// Set once a project's link settings have reached the live settings in this run.
bool gLinkSettingsApplied = false;

// The integer a limit text begins with (blanks, a sign, decimal digits), or
// none when it has no digits there.
bool ScanDecimal(const std::string& text, i32& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  // Accumulated unsigned so that too many digits wrap round instead of overflowing a signed value:
  // 4294967297 gives 1. The sign is applied last, so "-12 x" gives -12 and the rest of the text is
  // ignored.
  u32 n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = n * 10u + static_cast<u32>(text[i] - '0');
  value = static_cast<i32>(negative ? 0u - n : n);
  return true;
}

// Offers to make the read-only project file writable; the progress box
// steps aside for the question.
void AskToClearReadOnly() {
  UiFacade& ui = Ui();
  // Remembered so that the progress box comes back after the question only if it was showing
  // before.
  bool boxShown = ui.ProgressBoxShown();
  if (boxShown) ui.CloseProgressBox();
  char format[kResStringSize];
  char text[kResStringSize];
  char caption[kResStringSize];
  LoadResStringInto(kMsgProjectReadOnly, format, kResStringSize);
  FormatInto(text, kResStringSize, format, gProjectPath.c_str());
  LoadResStringInto(kMsgProjectReadOnlyCaption, caption, kResStringSize);
  if (ui.MessageBox(text, caption, kBoxYesNo | kBoxIconWarning) == kAnswerYes) ClearFileReadOnly(gProjectPath);
  if (boxShown) ui.ShowProgressBox("", "");
}

// Index just past the last slash or backslash, 0 when there is none: "lib/a.c" gives 4 and "a.c"
// gives 0. Cutting there leaves the separator with the directory.
std::size_t LastSeparator(std::string_view path) {
  std::size_t at = path.find_last_of("/\\");
  return at == std::string_view::npos ? 0 : at + 1;
}

}  // namespace

TVKProject::TVKProject(std::string path)
    : path_(std::move(path)),
      dkMacroNames_{kDebugKernelMacroNames[0], kDebugKernelMacroNames[1], kDebugKernelMacroNames[2],
                    kDebugKernelMacroNames[3], kDebugKernelMacroNames[4]} {
  // Constructing a project already makes its path the current one, before anything is loaded; Load
  // tests the file through this global.
  gProjectPath = path_;
}

TVKProject::~TVKProject() {
  staged_.clear();
  committed_.clear();
}

bool TVKProject::Load() {
  if (!FileExists(gProjectPath)) return false;
  refused_.clear();
  {
    FileSession session(*this);
    // A file that cannot be read whole (no regular file, or a read that
    // failed part way) or holds no project text (a binary) gives nothing: a
    // part would load defaults over the rest.
    if (!session.Readable()) {
      ShowNumberedErrorBox(kMsgProjectUnreadable, gProjectPath);
      return false;
    }
    // Asked only once the file has proved readable, and not for the factory project, which
    // SetProjectFile does not write either.
    if (!IsFactoryProject() && IsFileReadOnly(gProjectPath)) AskToClearReadOnly();
    ReadTargetlessCompile();
    ReadComm();
    ReadMessageLimits();
    ReadCompilerOptions();
    ReadDebugOptions();
    ReadInRam();
    ReadIncludeBios();
    ReadRestrictWatch();
    ReadOutputFile();
    ReadFiles();
    ReadOpenFiles();
    ReadIncludeRst();
    ReadDefines();
  }
  // The earlier defines are cleared first, and the text just read is committed only if
  // CheckDefines accepts it. A rejected text does not make Load fail: the other settings are still
  // applied.
  ClearDefines();
  if (CheckDefines(definesText_)) CommitDefines();
  ApplyProjectSettings();
  return true;
}

// Switches to the new path before writing, since the session and the factory check work on the
// current project. If a write fails, both copies of the path go back to the previous one and the
// result is false. For the factory project the switch stands but nothing is written.
bool TVKProject::SetProjectFile(std::string path) {
  std::string previous = std::exchange(path_, std::move(path));
  gProjectPath = path_;
  if (IsFactoryProject()) return true;
  sessionWriteFailed_ = false;
  {
    FileSession session(*this);
    WriteTargetlessCompile();
    WriteComm();
    WriteCompilerOptions();
    WriteDebugOptions();
    WriteIncludeBios();
    WriteOutputFile();
    WriteOpenFiles();
    WriteIncludeRst();
  }
  // Tested after the block has closed the session, so that a failure recorded during closing would
  // count too.
  if (!sessionWriteFailed_) return true;
  path_ = std::move(previous);
  gProjectPath = path_;
  return false;
}

// The path is passed by value, so path_ is copied before SetProjectFile exchanges it.
void TVKProject::Save() { SetProjectFile(path_); }

bool TVKProject::RestoreFactoryDefaults() {
  WriteFactoryDefaults();
  return Load();
}

bool IsFactoryProject() { return EqualNoCase(gProjectPath, gFactoryProjectPath); }
bool IsDefaultProject() { return EqualNoCase(gProjectPath, gDefaultProjectPath); }

bool ApplyProjectSettings() {
  const ProjectSettings& s = gProjectSettings;
  gInRam = s.inRam != 0 ? 1 : 0;
  gRestrictWatch = s.restrictWatch;

  // The handshake lines are not project settings, and a port chosen since the
  // first project of the run stays chosen.
  ProjectLinkSettings& link = ProjectLink();
  CommSettings live = link.GetCommSettings();
  CommSettings comm = s.comm;
  comm.handshake1 = live.handshake1;
  comm.handshake2 = live.handshake2;
  // For example, if the first project sets port 1 and the user then picks 3, a later project that
  // names port 2 leaves 3 in force. ResetProjectState clears the flag, and the next project's port
  // counts again.
  if (gLinkSettingsApplied) comm.port = live.port;
  link.SetCommSettings(comm);
  gLinkSettingsApplied = true;
  link.SetBaudRates(s.baudRates);

  ProjectCompilerOptions& compiler = ProjectCompiler();
  // Starts from the current options, so that fields not assigned below keep their values when the
  // whole record is set again.
  CompileOptionValues options = compiler.GetCompilerOptions();
  switch (s.warningLetter) {
    case 'N': case 'n': options.warningLevel = 0; break;
    case 'S': case 's': options.warningLevel = 1; break;
    // Any letter other than N or S, in either case, selects level 2.
    default: options.warningLevel = 2; break;
  }
  options.indexCheck = s.rtcIndices;
  options.pointerCheck = s.rtcPointers;
  options.stackCheck = 0;
  options.sizeOptimisation = s.optimizeForSize;
  options.prototypeCheck = s.prototypes;
  options.pointerWarning = s.pointers;
  options.demotionWarning = s.demotion;
  compiler.SetCompilerOptions(options);

  CopyToPathBuffer(gBiosFilePath, s.biosFile.c_str());
  CopyToPathBuffer(gLibFilePath, s.libFile.c_str());
  CopyToPathBuffer(gColdLoaderPath, s.coldLoaderFile.c_str());
  CopyToPathBuffer(gPilotBiosPath, s.pilotBiosFile.c_str());
  gIncludeRst28 = s.includeRst28;
  gIncludeBios = s.includeBios;

  i32 n;
  // A text that does not begin with a number leaves the compiler's present limit unchanged; the
  // same holds for the warnings below.
  if (ScanDecimal(s.maxErrorsText, n)) compiler.SetMaxErrorsShown(static_cast<i16>(n));
  if (ScanDecimal(s.maxWarningsText, n)) {
    // Splits the limit into two parts that add up to it, the second taking the odd one: 7 becomes
    // 3 and 4, and 1 becomes 0 and 1.
    i32 first = n / 2;
    compiler.SetMaxWarningsShown(static_cast<i16>(first), static_cast<i16>(n - first));
  }
  return true;
}

std::string GetPathDirectory(std::string_view path) { return std::string(path.substr(0, LastSeparator(path))); }

std::string GetPathFileName(std::string_view path) { return std::string(path.substr(LastSeparator(path))); }

// The dot is kept, and it is looked for in the file name only, so "lib.d/readme" has no extension
// although its directory contains a dot.
std::string GetPathExtension(std::string_view path) {
  std::string name = GetPathFileName(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Cuts at the last dot, so base name and extension together give the file name again: "a.b.c"
// splits into "a.b" and ".c", while ".cfg" has an empty base name.
std::string GetPathBaseName(std::string_view path) {
  std::string name = GetPathFileName(path);
  std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void ResetProjectState() {
  // The project goes first, while the settings and paths that its methods use still hold their
  // values.
  gProject.reset();
  gProjectSettings = ProjectSettings();
  gProjectPath.clear();
  gFactoryProjectPath.clear();
  gDefaultProjectPath.clear();
  gProjectCreateDir.clear();
  gProjectOpenDir.clear();
  gProjectSaveAsDir.clear();
  gLinkSettingsApplied = false;
  gTargetlessBoard = TargetlessBoard();
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kProject, StateLife::kRun, "project/project", ResetProjectState);
}

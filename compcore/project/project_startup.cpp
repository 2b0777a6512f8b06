/*
 * Makes sure that the factory and default projects exist, then loads the project named in the
 * settings store into gProject. A file without project text is moved out of the way before the
 * check for existence, so it is made anew like a missing one. The default project is prepared
 * first because it stands in when the stored one does not load.
 */
#include "compcore/project/project_startup.h"

#include <string>

#include "compcore/project/project.h"
#include "compcore/project/project_keys.h"
#include "compcore/project/project_seams.h"
#include "platform/file_attributes.h"
#include "platform/ini_file.h"
#include "platform/safe_file_write.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"

namespace {

// A project file that holds no project text (a binary, an all-NUL file) is
// reported and kept aside, so that the defaults replace it.
void KeepAsideWhenNoProjectText(const std::string& path) {
  IniFile file;
  // An empty path, a file that fails to load and one with proper profile lines are all left alone.
  if (path.empty() || file.Load(path) != IniFile::LoadStatus::kLoaded || file.HoldsOnlyProfileLines()) return;
  const std::string aside = KeepFileAside(path);
  const int limit = kResStringSize + static_cast<int>(path.size() + aside.size());
  ShowNumberedErrorBox(kMsgProjectUnreadable,
                       aside.empty() ? path
                                     : FormatString(limit, LoadResString(kMsgProjectKeptAside), path.c_str(), aside.c_str()));
}

void MakeWhenMissing(const std::string& path) {
  KeepAsideWhenNoProjectText(path);
  if (FileExists(path)) return;
  TVKProject maker(path);
  maker.RestoreFactoryDefaults();
}

}  // namespace

void OpenStartupProjects(std::string_view programDir, ProjectSettingsStore& store) {
  std::string dir(programDir);
  gFactoryProjectPath = dir + store.GetString(kStoreFactoryProject, kProjectKeyNames[kKeyFactoryProject]);
  MakeWhenMissing(gFactoryProjectPath);
  gDefaultProjectPath = dir + store.GetString(kStoreDefaultProject, kProjectKeyNames[kKeyDefaultProject]);
  MakeWhenMissing(gDefaultProjectPath);

  // Destroys the old project before the new one is constructed; assignment alone would do it the
  // other way round.
  gProject.reset();
  const std::string stored = store.GetString(kStoreProject, "");
  KeepAsideWhenNoProjectText(stored);
  gProject = std::make_unique<TVKProject>(stored);
  if (gProject->Load()) return;
  gProject.reset();
  gProject = std::make_unique<TVKProject>(gDefaultProjectPath);
  // Stores the fallback path, so the next start goes to the default project directly.
  store.SetString(kStoreProject, gDefaultProjectPath);
  gProject->Load();
}

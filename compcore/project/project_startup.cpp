#include "compcore/project/project_startup.h"

#include <string>

#include "compcore/project/project.h"
#include "compcore/project/project_keys.h"
#include "compcore/project/project_seams.h"
#include "platform/file_attributes.h"

namespace {

void MakeWhenMissing(const std::string& path) {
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

  gProject.reset();
  gProject = std::make_unique<TVKProject>(store.GetString(kStoreProject, ""));
  if (gProject->Load()) return;
  gProject.reset();
  gProject = std::make_unique<TVKProject>(gDefaultProjectPath);
  store.SetString(kStoreProject, gDefaultProjectPath);
  gProject->Load();
}

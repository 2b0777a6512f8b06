#include "driver/build_project.h"

#include <memory>

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"

BuildProject::~BuildProject() {
  if (opened_) gProject.reset();
}

bool BuildProject::Open() {
  if (path_.empty()) {
    if (!gProject) ApplyDefaultDebugOptions();
    return true;
  }
  opened_ = true;
  gProject = std::make_unique<TVKProject>(path_);
  return gProject->Load();
}

std::vector<std::string> BuildProject::refusedValues() const {
  if (path_.empty() || gProject == nullptr) return {};
  return gProject->refusedValues();
}

#include "driver/build_project.h"

#include <memory>
#include <string>
#include <string_view>

#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"

namespace {

// A project read with nobody to ask: a Defines text with an error is taken as
// far as it is sound (as the question's No takes it) and named with the
// values refused.
class UnaskedProject : public TVKProject {
 public:
  using TVKProject::TVKProject;
  bool CheckDefines(std::string_view text) override {
    definesError_ = ParseDefines(text);
    return true;
  }
  const std::string& definesError() const { return definesError_; }

 private:
  std::string definesError_;
};

}  // namespace

BuildProject::~BuildProject() {
  if (opened_) gProject.reset();
}

bool BuildProject::Open() {
  if (path_.empty()) {
    if (!gProject) ApplyDefaultDebugOptions();
    return true;
  }
  opened_ = true;
  gProject = std::make_unique<UnaskedProject>(path_);
  return gProject->Load();
}

std::vector<std::string> BuildProject::refusedValues() const {
  if (path_.empty() || gProject == nullptr) return {};
  std::vector<std::string> refused = gProject->refusedValues();
  const auto* project = dynamic_cast<const UnaskedProject*>(gProject.get());
  if (project != nullptr && !project->definesError().empty())
    refused.push_back("[DEFINES] Defines: an error at \"" + project->definesError() +
                      "\", the definitions before it taken");
  return refused;
}

// The projects at program start: the factory and the default project are
// made when missing, then the current project is loaded, with the default
// project standing in when it cannot be.
#pragma once

#include <string_view>

class ProjectSettingsStore;

// Settings-store names of the three project paths.
inline constexpr const char* kStoreFactoryProject = "FactoryProject";
inline constexpr const char* kStoreDefaultProject = "DefaultProject";
inline constexpr const char* kStoreProject = "Project";

// programDir ends with a separator. Leaves the current project in gProject.
void OpenStartupProjects(std::string_view programDir, ProjectSettingsStore& store);

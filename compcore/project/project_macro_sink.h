// The project's macro definitions go into the preprocessor's macro table.
#pragma once

#include "compcore/project/project_seams.h"

class MacroTableSink : public ProjectMacroSink {
 public:
  void DefineMacro(std::string_view name, std::string_view body) override;
  void UndefineMacro(std::string_view name) override;
};

// The sink in force when no other is installed.
MacroTableSink& CompilerMacroSink();

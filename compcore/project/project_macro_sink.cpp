/*
 * Passes macro definitions on to the global macro table functions, copying each view into a string
 * first because a view need not end in a NUL.
 */
#include "compcore/project/project_macro_sink.h"

#include <string>

#include "compcore/input/macro_table.h"

void MacroTableSink::DefineMacro(std::string_view name, std::string_view body) {
  ::DefineMacro(std::string(name).c_str(), std::string(body).c_str());
}

void MacroTableSink::UndefineMacro(std::string_view name) { ::UndefineMacro(std::string(name).c_str()); }

MacroTableSink& CompilerMacroSink() {
  static MacroTableSink sink;
  return sink;
}

/*
 * Composes the bodies of the file, date and time macros as quoted C string literals and hands them
 * to the macro table; the line number goes there as an integer. A call with isLibrary set
 * redefines the file name alone, which is how RecordFileName refreshes it. Date and time are
 * formatted from a single clock reading, so the two agree.
 */
#include "compcore/input/builtin_macros.h"

#include <string>
#include <string_view>

#include "compcore/input/diagnostics.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/macro_table.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"

std::time_t (*gBuiltinMacroClock)() = nullptr;

void FormatBuildDate(const std::tm& t, char* date, int dateSize, char* time, int timeSize) {
  // Fixed English names: the values must not follow the user's locale.
  static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A month outside 0 to 11 would index past kMonths, so it gives an empty literal instead.
  if (t.tm_mon < 0 || t.tm_mon > 11) {
    FormatInto(date, dateSize, "\"\"");
  } else {
    // Year 124, month 0, day 5 gives "Jan 05 2024", quotes included.
    FormatInto(date, dateSize, "\"%s %02d %d\"", kMonths[t.tm_mon], t.tm_mday, t.tm_year + 1900);
  }
  FormatInto(time, timeSize, "\"%02d:%02d:%02d\"", t.tm_hour, t.tm_min, t.tm_sec);
}

void DefineLineMacro(int line) { gMacroTable.SetLineNumber(line); }

void DefineBuiltinMacros(int lineOnly, int line, int isLibrary) {
  if (lineOnly != 0) {
    DefineLineMacro(line);
    return;
  }
  if (isLibrary == 0) {
    std::time_t now = gBuiltinMacroClock != nullptr ? gBuiltinMacroClock() : std::time(nullptr);
    std::tm local{};
    char date[250];
    char time[250];
    if (localtime_r(&now, &local) != nullptr) {
      FormatBuildDate(local, date, sizeof date, time, sizeof time);
    } else {
      FormatInto(date, sizeof date, "\"\"");
      FormatInto(time, sizeof time, "\"\"");
    }
    SetMacroBody("__DATE__", date);
    SetMacroBody("__TIME__", time);
  }
  // Stays null for an empty main file name or when no name is recorded; the body is then "No
  // name".
  const char* name = nullptr;
  if (isLibrary == 0) {
    if (!gMainFileName.empty()) name = gMainFileName.c_str();
  } else {
    name = LastRecordedFileName();
  }
  // Made in a buffer kept from call to call: a name is recorded at every
  // change of input file.
  static std::string value;
  value.assign(1, '"');
  if (name == nullptr) {
    value += "No name";
  } else {
    // Each backslash doubled; the runs between them copied whole.
    std::string_view rest(name);
    for (std::size_t slash; (slash = rest.find('\\')) != std::string_view::npos; rest.remove_prefix(slash + 1)) {
      value.append(rest.substr(0, slash + 1));
      value += '\\';
    }
    value.append(rest);
  }
  value += '"';
  SetMacroBody("__FILE__", value.c_str());
}

namespace {
void ResetMacroClock() { gBuiltinMacroClock = nullptr; }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/builtin_macros",
                                            ResetMacroClock);
}  // namespace

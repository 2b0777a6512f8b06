/*
 * Holds the table that turns a ProjectKey into the section or key text of the project file, and
 * builds the names of numbered sections. The builders copy a template from the table and overwrite
 * its placeholder characters at a fixed position, so the template texts and the offsets must
 * change together.
 */
#include "compcore/project/project_keys.h"

#include "support/bounded_format.h"

// Entries stand in the order of the ProjectKey enumerators, so a new name goes at the same place
// in both; a slip shifts the names after it. One entry too few still compiles and leaves a null
// pointer at the end. The nullptr slot belongs to kKeyCurrentProject and must not be used as a
// name.
const char* const kProjectKeyNames[kProjectKeyCount] = {
    "factory.vkp", "default.vkp", "bios\\coldload.bin", "bios\\pilot.bin", nullptr,
    "DEFINES", "Defines",
    "COMM", "port", "coldload baud", "pilot baud", "bios baud", "stop bits", "use TCP", "TCP Port",
    "TCP Name", "Net Address", "Serial Response Timeout", "Ethernet Response Timeout",
    "Serial Retry Count", "Ethernet Retry Count", "Serial Poll Interval", "Ethernet Poll Interval",
    "Verify DSR", "Use USB to Serial Converter", "USB to Serial Delay", "Debug Tag RAM Offset",
    "Compiler Options", "RTC Indices", "RTC Pointers", "Optimize For Size", "All Serious None",
    "Prototypes", "Demotion", "Pointers", "Restrict Watch Expressions", "Max Errors Shown",
    "Max Warnings Shown", "In RAM",
    "Debug Options", "Enable Breakpoints", "Enable Instruction Level Single Step",
    "Enable Watch Expressions", "Max Breakpoints", "Max Watch Expressions",
    "Include RST 28", "Include RST", "Include BIOS", "Include BIOS",
    "Targetless Compile", "Board ID", "CPU ID", "Crystal Speed MHz", "RAM Size KBytes",
    "Flash Size KBytes", "Description",
    "Output File", "Output File Name", "Auto open STDIO", "Log STDIO", "Append",
    "Quillon Files", "LIB File", "BIOS File", "RTI File", "Use Lib File", "Use BIOS File",
    "Cold Loader File", "Pilot BIOS File",
    "MRU File List", "FileList", "Open Files", "Number Open",
    "MRU n Path", "MRU n X", "MRU n Y", "MRU n W", "MRU n H", "MRU n Maximized", "MRU n Top Row",
    "MRU n Cursor Row", "MRU n Cursor Col",
    "OpenFilenn", "OpenFilenn Path", "OpenFilenn X", "OpenFilenn Y", "OpenFilenn W", "OpenFilenn H",
    "OpenFilenn Maximized", "OpenFilenn Top Row", "OpenFilenn Cursor Row", "OpenFilenn Cursor Col",
    kUndefineMarker,
};

namespace {
// Offsets count from zero: the n of "MRU n" is at 4, and the first n of "OpenFilenn" at 8. They
// hold for the longer templates too, which begin with the same text.
constexpr std::size_t kRecentDigitAt = 4;
constexpr std::size_t kOpenNumberAt = 8;
}  // namespace

// Only the "MRU n" templates fit here: kTplRecentPath with '3' gives "MRU 3 Path".
std::string RecentFileName(ProjectKey templ, char digit) {
  std::string name = kProjectKeyNames[templ];
  name[kRecentDigitAt] = digit;
  return name;
}

std::string RecentFileSection(char digit) {
  std::string name = "MRU n";
  name[kRecentDigitAt] = digit;
  return name;
}

// Numbers below ten are padded with a space, not a zero: kTplOpenX gives "OpenFile 7 X" for 7 and
// "OpenFile12 X" for 12.
std::string OpenFileName(ProjectKey templ, int number) {
  // The path key of an open file is named like its section.
  std::string name = kProjectKeyNames[templ == kTplOpenPath ? kTplOpenSection : templ];
  char digits[16];
  FormatInto(digits, sizeof digits, "%2d", number);
  // Just two characters are copied, so 100 would produce the same name as 10; callers must stay
  // within kMaxOpenFileSections.
  name[kOpenNumberAt] = digits[0];
  name[kOpenNumberAt + 1] = digits[1];
  return name;
}

// The map file: functions, global assembly labels, data symbols, macros and
// the calls between functions, collected while a program compiles and written
// as one text file beside the source when the build ends.
#pragma once

#include <string>
#include <string_view>

#include "support/addr24.h"

// A data symbol to show. Kind 2 is a parameter or automatic variable (shown
// by its frame offset), any other kind a global or static datum.
struct MapSymbol {
  ADDR24 address = 0;
  i32 size = 0;
  std::string name;
  std::string file;
  i32 line = 0;
  std::string typeText;
  u8 kind = 0;
  i32 frameOffset = 0;  // kind 2: offset in the frame
  bool ixRelative = false;
};

// The segment lines, from the compile summary.
struct MapSegments {
  ADDR24 rootCodeStart = 0;
  ADDR24 rootCodeEnd = 0;
  ADDR24 rootDataTop = 0;
  ADDR24 rootDataBottom = 0;
  ADDR24 xmemCodeStart = 0;
  ADDR24 xmemCodeEnd = 0;
};

// What the map needs of the compiler above it; unset hooks answer "no file,
// line 0" and "not hidden".
// The file and line of the current input source; false without one.
extern bool (*gMapSourcePositionHook)(std::string* file, i32* line);
// True when file is an encrypted source file.
extern bool (*gMapEncryptedFileHook)(const std::string& file);
// True when the library index has a function description for name.
extern bool (*gMapHasDescriptionHook)(const std::string& name);

// Starts the collection for a compile of mainFile: drops what was collected
// and remembers the map's name (none when mainFile is empty); bios: the
// compile is the BIOS's (NotesPathFor).
void OpenMapFile(const std::string& mainFile, bool bios = false);
// A function (kind 1) or global assembly label (kind 0) starting at start.
void AddFunctionEntry(const std::string& name, ADDR24 start, u8 kind);
// Ends the entry of that name at end; a name without an entry is ignored.
void SetFunctionEnd(const std::string& name, ADDR24 end);
// A call from the entry made last; ignored when there is none.
void AddMapCall(const std::string& callee);
// A macro definition, which becomes the entry that receives calls.
void AddMacroEntry(const std::string& name);
// A data symbol, or a parameter or automatic variable of a finished function.
void AddMapSymbol(const MapSymbol& symbol);
// Writes the map from what was collected, then drops it. False when the map
// cannot be written (the previous file is then unchanged); failedFile (when
// given) then receives its name.
bool writeMapFile(const MapSegments& segments, std::string* failedFile = nullptr);
// Drops everything collected.
void ClearMapData();

// The map's text from what was collected (writeMapFile and tests).
std::string MapFileText(const MapSegments& segments);
// The map's name for a source file: the extension of the file name part
// replaced by "map", or ".map" appended when it has none.
std::string MapFileNameFor(const std::string& source);
// A source file's name as the map shows it: its last 31 characters, from the
// last path separator on when one remains (a part of path).
std::string_view MapFileName(std::string_view path);
// The map's name remembered by OpenMapFile (tests).
const std::string& MapFilePath();

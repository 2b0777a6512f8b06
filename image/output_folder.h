// Where a build writes the files named after its source (listing, images,
// map, debug points): beside the source, or in a folder chosen for the run.
#pragma once

#include <string>

// Empty: beside the source (the default).
void SetOutputFolder(const std::string& folder);
const std::string& OutputFolder();

// The source's path as the output files take their names from it: unchanged,
// or the source's file name inside the output folder.
std::string OutputPathFor(const std::string& source);

// A load into a board keeps its images in a folder of its own, while the
// program's map and debug-point dump go beside its source as every compile's
// do (the BIOS's stay in the output folder). Off by default.
void SetProgramNotesBesideSource(bool beside);
// The path the map and the debug-point dump of a compile of source take their
// names from; bios: the compile is the BIOS's.
std::string NotesPathFor(const std::string& source, bool bios);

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

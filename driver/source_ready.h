// What a compile does before it reads a source file (a program or a BIOS):
// a save of it that was stopped part way is finished first, as before the
// file is opened in the editor (support/stopped_saves.h).
#pragma once

#include <string>

// Finishes the stopped saves of file; false when one cannot be finished now,
// so that the file must not be read. What was done with each save that could
// not simply be finished is said in a box (an error box for one that waits).
bool SourceReadyToRead(const std::string& file);

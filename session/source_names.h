// The debugger's matching of a source name the compiler recorded (a debug
// point's file) with a file the user names (a breakpoint's, an editor's).
#pragma once

#include <string>

// Whether the recorded name and the given one name one file: by identity
// (device and inode) where both exist, else by spelling; letter case counts.
// A name without a folder on either side stands for any file of that name
// (letter case counting too): a script's "count.c:4", a name recorded bare.
bool RecordedSourceIs(const std::string& recorded, const std::string& given);

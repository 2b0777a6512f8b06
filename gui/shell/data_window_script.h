// The desktop script lines of the watch, stdio and memory dump windows:
// watch, watch-delete, evaluate, stdin, dump, and print-window of the three.
#pragma once

#include <cstdio>
#include <string>

#include "gui/app/script_line.h"

class DataWindowSet;

// Carries out one of the lines; why it failed, empty when done. Text the line
// shows goes to out.
std::string RunDataWindowLine(DataWindowSet& windows, const ScriptLine& line, std::FILE* out);
// print-window for "watch", "stdio" and "dump"; false for another kind.
bool PrintDataWindow(DataWindowSet& windows, const std::string& kind, std::FILE* out, std::string* why);

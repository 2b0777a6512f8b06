// The map's lines of a function's parameters and automatic variables.
#pragma once

#include <string>

// Copies every parameter and automatic variable of the function just compiled
// into the map as FUNCTION:NAME, with its offset from the frame's register:
// IX for a function whose frame IX reaches, else SP as it stands after the
// prolog.
void AddFrameSymbolsToMap(const std::string& function);

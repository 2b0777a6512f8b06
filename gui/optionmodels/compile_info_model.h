// The compile information dialog's texts: the areas the last build occupies,
// its sizes, the lines compiled, the time taken and the rate, and the board
// type, each named by the field that shows it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "driver/compile_summary.h"

using CompileInfoLines = std::vector<std::pair<std::string, std::string>>;

// The 16-bit areas show start, end and end - start + 1 ("%04X"); the extended
// code its physical start, end and end - start ("%05lX"). The rate is figured
// in 64 bits, so a long build's lines per minute do not wrap.
CompileInfoLines CompileInfoTexts(const CompileInfo& info, i32 boardType);

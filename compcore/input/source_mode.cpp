#include "compcore/input/source_mode.h"

i16 gAsmMode = 1;
bool gDataWaitsUsed = false;

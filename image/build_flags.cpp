#include "image/build_flags.h"

u8 gLoadFlags = 0;
i16 gCompileKind = 0;
u8 gFlashReloadFlag = 1;

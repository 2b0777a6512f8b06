// Process-wide settings owned by the application shell and read by the core.
#pragma once

#include "platform/types.h"

// Set by the command-line switch /debug: exception texts show where they were raised.
extern bool gDebugFlag;

// What the target link is doing (0 idle ... 7); chooses the prefix of link error texts.
extern int gStatusMode;

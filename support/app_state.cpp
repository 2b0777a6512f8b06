#include "support/app_state.h"

bool gDebugFlag = false;
int gStatusMode = 0;

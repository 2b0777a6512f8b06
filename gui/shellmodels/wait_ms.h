// A wait on the millisecond clock that keeps the progress box answering: it
// pumps the box until the time is up, so a cancel ends the wait with
// xUserCancel. Without an open box it sleeps in short steps.
#pragma once

#include "gui/shellmodels/progress_box.h"
#include "platform/types.h"

void WaitMs(i32 durationMs, ProgressBox& box = TheProgressBox());

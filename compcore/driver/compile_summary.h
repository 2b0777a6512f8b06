// What a build keeps beside its compile summary (image/compile_info.h): the
// xdata base of a flash image, and the time stamps of the summary.
#pragma once

#include "image/compile_info.h"
#include "platform/types.h"

// The base of a flash image's xdata: (rams + logx - logr) x 4096.
extern u32 gXdataBase;

// The time stamp of a build's start and end: the tick count in ms, or all ones
// when the time stamp option is off.
u32 SummaryTime(bool includeTimeStamp);

// The watch text as typed, checked before it is wrapped into its call: a
// bracket left open or closed without its opener, or a ';', would otherwise
// be reported about the wrapper's text.
#pragma once

// An xWatch naming the first such fault; nothing for a text without one.
void CheckWatchText(const char* expression);

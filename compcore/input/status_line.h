// The compile status line: a formatted line in the progress box, or a message
// box, and silence between SuppressStatusLines and ResumeStatusLines.
#pragma once

#include "platform/types.h"

extern u8 gStatusLinesQuiet;

// Formats the arguments (at most 1023 characters); with non-zero flags shows
// the text in a box under caption 16, else appends it to the progress box.
void StatusLine(u8 flags, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SuppressStatusLines();
void ResumeStatusLines();

// The file-size limit (ulimit -f) as a failed write: a write past it fails
// with EFBIG, which the writer reports, instead of a signal that ends the
// process with unsaved work in it.
#pragma once

// Called once at a program's start, before any file is written.
void TakeFileSizeLimitAsFailedWrite();

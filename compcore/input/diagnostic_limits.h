// The compiler's message list cut to the limits of errors and warnings it
// shows, with a summary entry saying what was left out: the desktop's
// message window and the stage tool's builds list the same.
#pragma once

// "Max Errors Shown" and "Max Warnings Shown" (serious + trivial).
struct MessageLimits {
  int errors;
  int warnings;
};

// Cuts gDiagnostics to the limits (the first entry always stays) and appends
// a summary entry (kind -1) when it did.
void TrimToLimits(const MessageLimits& limits);

// The pragma words that frame a BIOS source: "CompileBIOS" at its start and
// "CompileProgram" at its end.
#pragma once

// Leaves program mode and enters BIOS mode (BIOSCODE defined).
void BeginBiosSource();
// Ends the BIOS: the jump out of it to the program (patched at the end of the
// BIOS compile), the caches flushed, the BIOS ready for programs when nothing
// failed, and the end of its code recorded.
void EndBiosSource();

// The end of a compile's output: the origins checked for overlaps (after every
// compile but a watch compile), then the last bytes of every emit cache
// flushed with their room checks.
#pragma once

void FinishCompileOutput();

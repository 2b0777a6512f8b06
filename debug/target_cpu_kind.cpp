// The processor kind of the compile. It belongs to the target-processor
// selection of the code generator and moves there when that lands.
#include "debug/disasm.h"

i32 gTargetCpuKind = 1;

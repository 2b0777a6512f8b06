/*
 * Forwards the build's questions to the front end, converting xdata positions between the physical
 * addresses used there and the ADDR24 form the build uses.
 */
#include "driver/compiler_build_hooks.h"

#include "frontend/function_compiler.h"
#include "frontend/unit_loop.h"
#include "frontend/xdata.h"

void CompilerBuildHooks::CompileUnit() { ::CompileUnit(); }
void CompilerBuildHooks::ResetMemmapStacks() { ResetDirectiveStacks(); }
ADDR24 CompilerBuildHooks::XdataAddress() { return PhysicalToAddr24(XdataStart()); }
ADDR24 CompilerBuildHooks::XdataEnd() { return PhysicalToAddr24(::XdataEnd()); }
void CompilerBuildHooks::SetXdataAddress(ADDR24 address) { SetXdataStart(Addr24ToPhysical(address)); }

CompilerBuildHooks& CompilerHooks() {
  static CompilerBuildHooks hooks;
  return hooks;
}

// Counts only inside a watch expression; however many frame variable references there were, the
// answer is 1.
i16 CompilerBuildHooks::StackVariableUses() { return gFunction.watchExpression && gFunction.frameVarReferenced > 0 ? 1 : 0; }

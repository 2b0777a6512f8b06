// The compiler's state that the restart of a statement saves and puts back
// besides the caches, debug points, fixups and image: the last statement
// position, the block stack, the symbol fills, the input position, the source
// cursor, the front end's side tables and its loop, switch and function state.
#pragma once

// Registers the participants once (further calls change nothing).
void RegisterStatementRestartState();

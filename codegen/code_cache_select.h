// Which code cache receives the code for an address, and the restarts of the
// caches at the addresses that directives give.
#pragma once

#include "support/addr24.h"

class EmitCache;

// Makes the code cache for the address current, restarted there: the null
// cache in a watch compile (the watch code cache, not restarted, for the code
// of its watch body); else the root code cache below the window and the
// extended-memory code cache in it, when that cache has been placed (else the
// current code cache stays). Chooses the data cache and returns it.
EmitCache* SelectCodeCache(ADDR24 address);
// The next code address of the extended-memory code cache.
ADDR24 CurrentXmemAddress();
// Restarts the static-variables cache at the address.
void StartVariablesAt(ADDR24 address);

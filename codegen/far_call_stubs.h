// The extended-memory functions whose addresses were taken while they are
// reached without root bouncers, and which still wait for their root stub.
#pragma once

#include <vector>

struct SymbolEntry;

// The functions waiting, oldest first.
std::vector<SymbolEntry*>& FarCallStubQueue();
// Adds the function unless it waits already.
void QueueFarCallStub(SymbolEntry* function);
// The newest function waiting, taken off the queue; null when none waits.
SymbolEntry* TakeFarCallStub();

// The queue as it stood before a statement, for its restart.
void SaveFarCallStubQueue();
void RestoreFarCallStubQueue();

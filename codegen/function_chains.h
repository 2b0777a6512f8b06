// Function chains: named generated functions that call their members in turn.
// #makechain declares a chain, #funcchain adds a function by name, and a
// segchain fragment (or #GLOBAL_INIT, for the chain "_GLOBAL_INIT") adds code
// by address. At the end of each unit every chain becomes a root function:
//
//   save the bank register, push it
//   per fragment: [select its page] call it
//   per named function: call it
//   "_GLOBAL_INIT" only: the function-block initialisation
//   tail: pop the bank register, restore it, ret
//
// The Quendle keeps the bank in xpc ("ld a, xpc" / "ld xpc, a"); the Z180 in
// its bank base register, I/O port 38h ("in0 a, (0x38)" / "out0 (0x38), a").
// A chain the BIOS defined is extended instead: its tail is overwritten by a
// jump into the program's chain just after the save of the bank register, so
// the program chain's tail returns with the bank the BIOS chain saved.
#pragma once

#include <string>

#include "support/addr24.h"

// The chain that the function-block initialisation ends; present in every
// compile.
inline constexpr const char* kGlobalInitChain = "_GLOBAL_INIT";

// Frees the chain tables and makes them again, holding "_GLOBAL_INIT" only.
void CreateFuncChainTable();
void FreeFuncChainTable();
void MakeFuncChain(const std::string& chain);
// Adds a call of the function by name, and references the name so that it is
// resolved (and linked from a library when needed).
void AddFuncToChain(const std::string& chain, const std::string& function);
// Adds a call of the code at the address.
void AddSegchainFunction(const std::string& chain, ADDR24 start);
// Emits every chain in word order of the names and empties the tables.
void EmitGlobalInitChain();

// The front end's function-block initialisation, emitted into "_GLOBAL_INIT".
extern void (*gEmitFuncblkInitsHook)();

// Bytes of the chain's opening (saving the bank) and of its tail.
int ChainOpeningSize();
int ChainTailSize();

// Restart of a statement that ran past the end of its region: the state saved
// before each statement, the room check that moves code into the following
// origin, and the crossing of extended-memory pages.
#pragma once

#include <functional>

#include "asm/source_mode.h"
#include "platform/types.h"
#include "support/addr24.h"

extern i32 gStatementDepth;

// Thrown by the room check to compile the current statement again.
class CommitCode {};

// Compiler state saved and restored with each statement (symbol fills, block
// stack, switch state, input position ...): each participant registers a
// pair, saved in the order of registration and restored in the same order,
// after the caches and debug points and before the fixups and the image.
// Registrations stay in force until removed; the reset keeps them. Plain
// functions: they run at every statement.
struct RestartParticipant {
  void (*save)() = nullptr;
  void (*restore)() = nullptr;
};
int AddRestartParticipant(RestartParticipant participant);
void RemoveRestartParticipant(int id);

void SaveFunctionState(i32 depth);
void RestartFunction();
bool HasSavedFunctionState();

// Compiles one statement restartably: saves the state, runs `compile`, and
// when the statement overflows its region compiles it again in the following
// one, as often as origins follow. The callable is called through a plain
// pointer (no wrapper object made for each statement).
void CompileStatementRestartable(void (*compile)(void* context), void* context);
template <class Compile>
void CompileStatementRestartable(Compile&& compile) {
  auto call = [&compile] { compile(); };
  using Call = decltype(call);
  CompileStatementRestartable([](void* context) { (*static_cast<Call*>(context))(); }, &call);
}

void ResetStatementRestart();

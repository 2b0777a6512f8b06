// The program's own file, held with the advisory lock of
// platform/own_executable_lock.h from start-up to the end, and given up
// around the program's own file writes and the open-file dialog.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "platform/own_executable_lock.h"

OwnExecutableLock& TheOwnExecutableLock();

// Takes the lock unless held; throws xFileOpen (kMsgOwnFileNotOpened) when
// the file cannot be held.
void LockOwnExecutable(OwnExecutableLock& lock = TheOwnExecutableLock());
void UnlockOwnExecutable(OwnExecutableLock& lock = TheOwnExecutableLock());

// Runs work with the lock given up, and takes it again afterwards, also when
// work throws (its exception goes on; a failure to take the lock again then
// goes unreported).
template <typename Work>
decltype(auto) WithOwnExecutableUnlocked(Work&& work, OwnExecutableLock& lock = TheOwnExecutableLock()) {
  UnlockOwnExecutable(lock);
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      std::forward<Work>(work)();
      LockOwnExecutable(lock);
    } else {
      auto result = std::forward<Work>(work)();
      LockOwnExecutable(lock);
      return result;
    }
  } catch (...) {
    if (!lock.held()) lock.Lock();
    throw;
  }
}

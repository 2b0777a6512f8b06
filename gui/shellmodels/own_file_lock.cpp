/*
 * Keeps one lock object for the whole program, created on first use, and turns a failed attempt to
 * lock into an xFileOpen exception.
 */
#include "gui/shellmodels/own_file_lock.h"

#include "support/xerr.h"

OwnExecutableLock& TheOwnExecutableLock() {
  static OwnExecutableLock lock;
  return lock;
}

void LockOwnExecutable(OwnExecutableLock& lock) {
  if (!lock.Lock()) throw xFileOpen(kMsgOwnFileNotOpened, nullptr, "gui\\shellmodels\\own_file_lock", __LINE__);
}

void UnlockOwnExecutable(OwnExecutableLock& lock) { lock.Unlock(); }

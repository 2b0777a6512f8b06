// What the image needs of the compiler above it: the column being assembled
// (for the caches' reports), each code byte about to be stored (the fixups
// wait for opcode bytes of code still to come), and what happens when code
// reaches the end of its region or of an extended-memory page (a jump to the
// following origin, a restart of the statement, a jump into the next page).
// The compiler answers (CompilerImageHooks, set on first use by
// InstallStandardSeams).
#pragma once

#include "support/addr24.h"

class EmitCache;
class XmemCache;

class ImageHooks {
 public:
  virtual ~ImageHooks() = default;
  // The 1-based column of the token being assembled, for reports of the caches.
  virtual int ReportColumn() = 0;
  // A code byte about to be stored at address.
  virtual void CaptureOpcodeByte(ADDR24 address, u8 byte) = 0;
  // What EmitCache::CheckRoom and EmitCache::EnsureRoom do.
  virtual void CheckRoom(EmitCache& cache) = 0;
  virtual void EnsureRoom(EmitCache& cache) = 0;
  // What XmemCache::CrossPage does.
  virtual bool CrossPage(XmemCache& cache, int n, bool emitJump) = 0;
  // What the code caches' JumpToFollowingOrigin does (root and extended-memory code).
  virtual void JumpToFollowingOrigin(EmitCache& cache) = 0;
};

// The installed hooks, else the standard ones.
ImageHooks& ImageHost();
// Installs hooks (not owned); null restores the standard ones.
void SetImageHooks(ImageHooks* hooks);
void SetStandardImageHooks(ImageHooks* hooks);

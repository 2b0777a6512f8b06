// The paged text store of an editor buffer: line texts are appended to a
// private temporary file and known by their handle, the byte offset where they
// start. A small cache of 512-byte pages stands in front of the file; one text
// at a time is locked and read or changed in the cache.
//
// A page that cannot be written to the temporary file (full disk, I/O error)
// is kept in memory instead, so no text is ever lost; spilled() tells that the
// file failed. A page that cannot be read back throws xFileOpen.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

class cTextBuf {
 public:
  static constexpr u32 kPageSize = 512;
  static constexpr u32 kMaxText = 512;  // characters of one text (plus its NUL)

  // cacheSize 1..128: the cache has the next power of two of home slots and
  // one extra slot. Throws xFileOpen when the temporary file cannot be made.
  explicit cTextBuf(int cacheSize);
  virtual ~cTextBuf();
  cTextBuf(const cTextBuf&) = delete;
  cTextBuf& operator=(const cTextBuf&) = delete;

  // Appends a text: up to 512 bytes, ending at the first NUL, CR or LF (or the
  // end of the view). size receives the bytes reserved: 513 with keepFull or
  // for a full text, else the length + 1.
  u32 StoreLine(std::string_view text, bool keepFull, u16* size);
  // The locked text in the cache (NUL-terminated, contiguous), or null when
  // another text is locked.
  char* LockText(u32 handle);
  // Ends the lock. With written (and the locked handle), first copies text
  // over the locked one when given, marks its pages changed and returns its
  // length + 1; otherwise returns 0.
  u32 UnlockText(u32 handle, const char* text, bool written);
  // Reserves n bytes at the end; returns their offset.
  u32 Reserve(u32 n);

  u32 end() const { return end_; }
  u32 allocEnd() const { return allocEnd_; }
  const std::string& tempName() const { return tempName_; }
  bool spilled() const { return ioFailed_; }
  // True once after the first spill: the owner tells the user then, outside
  // the store's work (a full disk, or the file-size limit reached).
  bool TakeSpillNotice();

 private:
  struct PageEntry {
    u32 page = 0;
    u8 flags = 0;  // kValid, kDirty
  };
  static constexpr u8 kValid = 1;
  static constexpr u8 kDirty = 2;

  u8* Slot(int s) { return pages_.data() + static_cast<std::size_t>(s) * kPageSize; }
  void LoadPage(u32 offset, int slot);
  void MovePage(u32 page, int src, int dst);
  void WriteBack(int slot);
  void ReadPage(u32 page, u8* into);

  u32 end_ = 0;
  u32 allocEnd_ = 0;
  i64 locked_ = -1;
  std::string tempName_;
  int fd_ = -1;
  int mask_ = 0;
  int slotCount_ = 0;
  std::vector<PageEntry> table_;
  std::vector<u8> pages_;
  std::map<u32, std::vector<u8>> spill_;  // pages the file failed to take
  bool ioFailed_ = false;
  bool spillTold_ = false;
};

// The calls the store uses on its temporary file, with the signatures of
// pread(2) and pwrite(2); null restores the system's. Tests install failing ones.
using StoreReadCall = ssize_t (*)(int fd, void* buffer, std::size_t size, off_t offset);
using StoreWriteCall = ssize_t (*)(int fd, const void* buffer, std::size_t size, off_t offset);
void SetTextStoreIo(StoreReadCall read, StoreWriteCall write);

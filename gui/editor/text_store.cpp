/*
 * Stores lines as NUL-terminated texts in a growing run of pages, held in a temporary file behind
 * a small cache; a handle is a text's offset in that run. Page p belongs in slot p & mask_, and
 * one extra slot follows the last so that a text crossing out of it still lies in one piece.
 * StoreLine reserves, locks, copies and unlocks, and only one text can be locked at a time.
 * Changed pages are written back when their slot is reused or moved.
 */
#include "gui/editor/text_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "support/xerr.h"

namespace {

StoreReadCall gStoreRead = nullptr;
StoreWriteCall gStoreWrite = nullptr;

ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t offset) {
  return gStoreRead != nullptr ? gStoreRead(fd, buffer, size, offset) : ::pread(fd, buffer, size, offset);
}

ssize_t WriteAt(int fd, const void* buffer, std::size_t size, off_t offset) {
  return gStoreWrite != nullptr ? gStoreWrite(fd, buffer, size, offset) : ::pwrite(fd, buffer, size, offset);
}

// Writes all bytes; false on any failure (a short write included).
bool WriteFully(int fd, const u8* bytes, std::size_t size, off_t offset) {
  while (size > 0) {
    ssize_t n = WriteAt(fd, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as a failure too, or the loop might never end.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

int SignificantBits(unsigned value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

}  // namespace

// True once for a store, on the first call after a write to its file failed.
bool cTextBuf::TakeSpillNotice() {
  if (!ioFailed_ || spillTold_) return false;
  spillTold_ = true;
  return true;
}

// Acts on the stores of the whole process; null brings back pread or pwrite.
void SetTextStoreIo(StoreReadCall read, StoreWriteCall write) {
  gStoreRead = read;
  gStoreWrite = write;
}

cTextBuf::cTextBuf(int cacheSize) {
  if (cacheSize < 1) cacheSize = 1;
  if (cacheSize > 128) cacheSize = 128;
  // Rounds the cache up to a power of two so that the mask picks a slot: 5 to 8 give mask 7 and,
  // with the extra slot, 9 slots.
  mask_ = (1 << SignificantBits(static_cast<unsigned>(cacheSize - 1))) - 1;
  slotCount_ = mask_ + 2;

  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  tempName_ = (folder / "TBXXXXXX").string();
  fd_ = ::mkstemp(tempName_.data());
  if (fd_ < 0) VEK_THROW(xFileOpen, kMsgTempFileFailed, tempName_.c_str());
  // Private to this store: the name goes at once, so a crash leaves nothing behind.
  ::unlink(tempName_.c_str());
  try {
    table_.assign(static_cast<std::size_t>(slotCount_), PageEntry{});
    pages_.assign(static_cast<std::size_t>(slotCount_) * kPageSize, 0);
  } catch (const std::bad_alloc&) {
    ::close(fd_);
    VEK_THROW(xNoMem);
  }
}

cTextBuf::~cTextBuf() {
  if (fd_ >= 0) ::close(fd_);
}

// Claims n bytes and returns their offset. Pages are added until the new end lies strictly below
// allocEnd_, and each takes over its slot once the old page there is written back.
u32 cTextBuf::Reserve(u32 n) {
  // Offsets are u32 and the locked handle must stay positive as an i32.
  if (static_cast<u64>(end_) + n + 2 * kPageSize > 0x7FFFFFFFu) VEK_THROW(xNoMem);
  u32 result = end_;
  while (end_ + n >= allocEnd_) {
    int s = static_cast<int>((allocEnd_ / kPageSize) & static_cast<u32>(mask_));
    WriteBack(s);
    // Not marked dirty: if the slot is reused before anything is written to the page, ReadPage
    // gives the same zeros.
    table_[static_cast<std::size_t>(s)] = PageEntry{allocEnd_ / kPageSize, kValid};
    std::memset(Slot(s), 0, kPageSize);
    allocEnd_ += kPageSize;
  }
  end_ += n;
  return result;
}

// Keeps the text up to the first NUL, CR or LF, at most kMaxText bytes. Must not be called while a
// text is locked: the claim is then taken back and xInternal thrown.
u32 cTextBuf::StoreLine(std::string_view text, bool keepFull, u16* size) {
  u32 h = Reserve(kMaxText + 1);
  char* p = LockText(h);
  if (p == nullptr) {
    end_ -= kMaxText + 1;
    VEK_THROW(xInternal);
  }
  u32 length = 0;
  while (length < kMaxText && length < text.size()) {
    char c = text[length];
    if (c == '\0' || c == '\r' || c == '\n') break;
    p[length] = c;
    ++length;
  }
  p[length] = '\0';
  UnlockText(h, nullptr, true);
  u16 reserved = static_cast<u16>(kMaxText + 1);
  // The text is the last thing reserved, so its unused end can be handed back: 3 characters keep 4
  // bytes.
  if (!keepFull && length < kMaxText) {
    end_ -= kMaxText - length;
    reserved = static_cast<u16>(length + 1);
  }
  if (size != nullptr) *size = reserved;
  return h;
}

// The pointer holds until UnlockText. Both pages the text may touch are loaded into neighbouring
// slots, so it can be read straight across the page boundary.
char* cTextBuf::LockText(u32 handle) {
  if (locked_ >= 0) return nullptr;
  int s = static_cast<int>((handle / kPageSize) & static_cast<u32>(mask_));
  LoadPage(handle, s);
  LoadPage(handle + kPageSize, s + 1);
  locked_ = handle;
  return reinterpret_cast<char*>(Slot(s)) + handle % kPageSize;
}

// A handle other than the locked one is ignored and the lock stays. After a write it returns the
// length with the NUL, otherwise 0; a new text must fit the bytes reserved.
u32 cTextBuf::UnlockText(u32 handle, const char* text, bool written) {
  if (locked_ < 0 || static_cast<u32>(locked_) != handle) return 0;
  u32 count = 0;
  if (written) {
    std::size_t at = handle % ((static_cast<u32>(mask_) + 1) * kPageSize);
    char* q = reinterpret_cast<char*>(pages_.data()) + at;
    if (text != nullptr) std::strcpy(q, text);
    count = static_cast<u32>(std::strlen(q)) + 1;
    // The pages of the text and its NUL: a NUL on a page's last byte leaves
    // the page after it alone.
    int first = static_cast<int>(at / kPageSize);
    int last = static_cast<int>((at + count - 1) / kPageSize);
    for (int s : {first, last}) {
      if (s < slotCount_ && (table_[static_cast<std::size_t>(s)].flags & kValid) != 0)
        table_[static_cast<std::size_t>(s)].flags |= kDirty;
    }
  }
  locked_ = -1;
  return count;
}

void cTextBuf::LoadPage(u32 offset, int slot) {
  // The page after a text may not exist yet. The slot is then left alone, as Reserve keeps texts
  // below allocEnd_.
  if (offset >= allocEnd_) return;
  u32 p = offset / kPageSize;
  int extra = mask_ + 1;
  auto holds = [&](int s, u32 page) {
    const PageEntry& e = table_[static_cast<std::size_t>(s)];
    return (e.flags & kValid) != 0 && e.page == page;
  };
  // A page due in slot 0 may sit in the extra slot, or the reverse. It is moved rather than read
  // from the file, which may lack its latest changes.
  if (slot == extra && holds(0, p)) {
    MovePage(p, 0, extra);
    return;
  }
  if (slot == 0 && holds(extra, p)) {
    MovePage(p, extra, 0);
    return;
  }
  if (holds(slot, p)) return;
  WriteBack(slot);
  // Emptied first, so that a read that throws does not leave the slot claiming its old page over
  // half-replaced bytes.
  table_[static_cast<std::size_t>(slot)].flags = 0;
  ReadPage(p, Slot(slot));
  table_[static_cast<std::size_t>(slot)] = PageEntry{p, kValid};
}

void cTextBuf::MovePage(u32 page, int src, int dst) {
  PageEntry& from = table_[static_cast<std::size_t>(src)];
  PageEntry& to = table_[static_cast<std::size_t>(dst)];
  if ((from.flags & kValid) == 0 || from.page != page) return;
  if ((to.flags & kValid) != 0 && to.page != page) WriteBack(dst);
  std::memcpy(Slot(dst), Slot(src), kPageSize);
  // Writing the source back clears its dirty flag, so the copied entry is clean and matches the
  // file or spill_.
  if ((from.flags & kDirty) != 0) WriteBack(src);
  to = from;
  from.flags = 0;
}

void cTextBuf::WriteBack(int s) {
  const PageEntry& head = table_[static_cast<std::size_t>(s)];
  int run = 0;
  // Neighbouring dirty slots with consecutive pages go out in one write: pages 11, 12 and 13 in
  // slots 3, 4 and 5 make one run. A clean first slot writes nothing.
  while (s + run < slotCount_) {
    const PageEntry& e = table_[static_cast<std::size_t>(s + run)];
    if (e.flags != (kValid | kDirty) || e.page != head.page + static_cast<u32>(run)) break;
    ++run;
  }
  if (run == 0) return;
  u32 first = head.page;
  bool ok = WriteFully(fd_, Slot(s), static_cast<std::size_t>(run) * kPageSize,
                       static_cast<off_t>(first) * kPageSize);
  if (!ok) ioFailed_ = true;
  for (int i = 0; i < run; ++i) {
    u32 page = first + static_cast<u32>(i);
    // A successful write drops the older spilled copy, which ReadPage would otherwise prefer to
    // the file. After a failure the copy in spill_ takes the file's place, so the slot can be
    // reused.
    if (ok) {
      spill_.erase(page);
    } else {
      u8* bytes = Slot(s + i);
      spill_[page].assign(bytes, bytes + kPageSize);
    }
    table_[static_cast<std::size_t>(s + i)].flags &= static_cast<u8>(~kDirty);
  }
}

void cTextBuf::ReadPage(u32 page, u8* into) {
  auto spilled = spill_.find(page);
  if (spilled != spill_.end()) {
    std::memcpy(into, spilled->second.data(), kPageSize);
    return;
  }
  std::size_t got = 0;
  while (got < kPageSize) {
    ssize_t n = ReadAt(fd_, into + got, kPageSize - got, static_cast<off_t>(page) * kPageSize + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) VEK_THROW(xFileOpen, kMsgTempFileRead, tempName_.c_str());
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  // A page never written yet lies beyond the file's end: it reads as zeros.
  std::memset(into + got, 0, kPageSize - got);
}

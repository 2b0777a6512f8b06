#include "platform/safe_file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/journal_index.h"

namespace {

std::atomic<unsigned> gTempCounter{0};
FileRenameCall gRenameCall = nullptr;
FileWriteCall gWriteCall = nullptr;

int Rename(const std::string& from, const std::string& to) {
  return gRenameCall != nullptr ? gRenameCall(from.c_str(), to.c_str()) : std::rename(from.c_str(), to.c_str());
}

// The file a write lands in: the file a symbolic link leads to, else the
// path. None for a link that leads nowhere (dangling, or a loop): replacing
// it would turn the link into a file of its own. For a path that is no link
// the look at it answers for the target too: *described is then set, and
// *exists tells whether the path names anything, which *status describes.
std::optional<std::string> FinalTarget(const std::string& path, bool* described, bool* exists, struct stat* status) {
  *exists = ::lstat(path.c_str(), status) == 0;
  *described = !*exists || !S_ISLNK(status->st_mode);
  if (*described) return path;
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real) == nullptr) return std::nullopt;
  return std::string(real);
}

// This process's id, asked of the system once and again in a forked child.
std::atomic<pid_t> gProcessId{0};
void ForgetProcessId() { gProcessId.store(0); }
pid_t ProcessId() {
  pid_t id = gProcessId.load();
  if (id == 0) {
    static const bool kForgetInChild = (::pthread_atfork(nullptr, nullptr, ForgetProcessId), true);
    (void)kForgetInChild;
    id = ::getpid();
    gProcessId.store(id);
  }
  return id;
}

constexpr char kNewKind[] = ".tmp";
constexpr char kOldKind[] = ".old";
// The complete new contents of a file with other hard links, kept while they
// are written into it in place: the journal a write stopped part way is
// finished from. Its writer holds a lock on it while it works.
constexpr char kLinkedKind[] = ".link";

// The folder (with its '/', or empty) and the name of a path.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {std::string(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The path with its folder resolved (symbolic links, "..", relative to the
// working folder): one spelling for a journal, whoever names it.
std::string ResolvedPath(const std::string& path) {
  const auto [dir, base] = SplitPath(path);
  char* real = ::realpath(dir.empty() ? "." : dir.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved = std::string(real) + (real[1] == 0 ? "" : "/") + base;
  std::free(real);
  return resolved;
}

FileIdentity IdentityOfStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A name beside target no other write of this process uses; kind tells the
// new file from an old one moved aside.
std::string TemporaryName(const std::string& target, const char* kind) {
  const auto [dir, base] = SplitPath(target);
  return dir + "." + base + kind + std::to_string(ProcessId()) + "-" + std::to_string(gTempCounter.fetch_add(1));
}

// The writer's process id of a temporary name ".BASE" KIND "PID-N", or 0 when
// name is no such name.
pid_t TemporaryWriter(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  const char* at = name.c_str() + prefix.size();
  char* end = nullptr;
  const long pid = std::strtol(at, &end, 10);
  if (end == at || *end != '-' || pid <= 0) return 0;
  const char* counter = end + 1;
  std::strtoul(counter, &end, 10);
  return end != counter && *end == '\0' ? static_cast<pid_t>(pid) : 0;
}

// Gives the open file that owner and group unless it has them; false when
// the system refuses.
bool TakeOwner(int fd, uid_t owner, gid_t group) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_uid == owner && st.st_gid == group) return true;
  return ::fchown(fd, owner, group) == 0;
}

bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Writes all bytes; *done (when given) counts those that went in, a failure
// part way included.
bool WriteAll(int fd, std::string_view bytes, std::uint64_t* done = nullptr) {
  while (!bytes.empty()) {
    ssize_t n = gWriteCall != nullptr ? gWriteCall(fd, bytes.data(), bytes.size())
                                      : ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    if (done != nullptr) *done += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Reads up to count bytes at offset; returns how many came (fewer only at the
// end of the file), -1 on failure.
ssize_t ReadAt(int fd, char* data, std::size_t count, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, data + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Puts temp in target's place without renaming over target: the old file
// moves aside, temp moves in, the old one goes. When temp cannot move in,
// the old file moves back.
bool MoveInPlaceOfOld(const std::string& temp, const std::string& target) {
  std::string aside = TemporaryName(target, ".old");
  if (Rename(target, aside) != 0) return errno == ENOENT && Rename(temp, target) == 0;  // gone meanwhile
  if (Rename(temp, target) != 0) {
    Rename(aside, target);
    return false;
  }
  ::unlink(aside.c_str());
  return true;
}

// Syncs a folder, so that a name made or changed in it is on the disk.
bool SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// What a journal records besides the new text, so that it is finished only
// while the file is in a state its write can have left. The file is seen in
// pieces of kChunk bytes (a write stopped by a signal, or a crash, changes a
// file's pages whole): each piece before the write (the old text, followed by
// zeros up to the larger of the two sizes) and after it (the new text over
// that) has its hash. The record follows the new text in the journal:
// BEFORE,AFTER hashes per piece, then the trailer.
constexpr std::size_t kChunk = 4096;
constexpr char kJournalMark[8] = {'V', 'E', 'K', 'J', 'R', 'N', 'L', '1'};

struct JournalRecord {
  std::uint64_t newSize = 0;   // the new text's length
  std::uint64_t oldSize = 0;   // the file's length before the write
  std::uint64_t fullSize = 0;  // the larger of the two: the file's length while it is written
  std::uint64_t device = 0;    // the file the write was for
  std::uint64_t inode = 0;
  std::vector<std::uint64_t> before;
  std::vector<std::uint64_t> after;
  // A piece a failed write left part new, part old (index + 1; 0: none), and
  // its hash as it was left.
  std::uint64_t torn = 0;
  std::uint64_t tornHash = 0;
};

struct JournalTrailer {
  char mark[8];
  std::uint64_t newSize;
  std::uint64_t oldSize;
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t chunks;
  std::uint64_t torn;
  std::uint64_t tornHash;
  std::uint64_t check;  // the hash of the hashes and of the fields above
};

std::uint64_t Fnv(const void* data, std::size_t size, std::uint64_t hash = 14695981039346656037ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

std::size_t ChunkCount(std::uint64_t size) { return static_cast<std::size_t>((size + kChunk - 1) / kChunk); }

// A piece of a file as a write sees it: bytes past its end are zeros.
bool ReadChunk(int fd, std::size_t index, char* chunk) {
  const ssize_t n = ReadAt(fd, chunk, kChunk, std::uint64_t{index} * kChunk);
  if (n < 0) return false;
  std::memset(chunk + n, 0, kChunk - static_cast<std::size_t>(n));
  return true;
}

// Describes the in-place write of the newSize bytes at the start of journal
// over the file open as target.
bool DescribeWrite(int journal, std::uint64_t newSize, int target, JournalRecord* record) {
  struct stat file;
  if (::fstat(target, &file) != 0) return false;
  record->newSize = newSize;
  record->oldSize = static_cast<std::uint64_t>(file.st_size);
  record->fullSize = std::max(record->newSize, record->oldSize);
  record->device = static_cast<std::uint64_t>(file.st_dev);
  record->inode = static_cast<std::uint64_t>(file.st_ino);
  const std::size_t chunks = ChunkCount(record->fullSize);
  record->before.resize(chunks);
  record->after.resize(chunks);
  std::vector<char> chunk(kChunk);
  for (std::size_t i = 0; i < chunks; ++i) {
    if (!ReadChunk(target, i, chunk.data())) return false;
    record->before[i] = Fnv(chunk.data(), kChunk);
    const std::uint64_t at = std::uint64_t{i} * kChunk;
    if (at < newSize) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, newSize - at));
      if (ReadAt(journal, chunk.data(), count, at) != static_cast<ssize_t>(count)) return false;
    }
    record->after[i] = Fnv(chunk.data(), kChunk);
  }
  return true;
}

std::uint64_t TrailerCheck(const JournalTrailer& trailer, const std::vector<std::uint64_t>& hashes) {
  std::uint64_t check = Fnv(hashes.data(), hashes.size() * sizeof hashes[0]);
  return Fnv(&trailer, offsetof(JournalTrailer, check), check);
}

// The record's hashes, BEFORE,AFTER a piece, and its trailer.
JournalTrailer TrailerOf(const JournalRecord& record, std::vector<std::uint64_t>* hashes) {
  hashes->clear();
  hashes->reserve(2 * record.before.size());
  for (std::size_t i = 0; i < record.before.size(); ++i) {
    hashes->push_back(record.before[i]);
    hashes->push_back(record.after[i]);
  }
  JournalTrailer trailer{};
  std::memcpy(trailer.mark, kJournalMark, sizeof trailer.mark);
  trailer.newSize = record.newSize;
  trailer.oldSize = record.oldSize;
  trailer.device = record.device;
  trailer.inode = record.inode;
  trailer.chunks = record.before.size();
  trailer.torn = record.torn;
  trailer.tornHash = record.tornHash;
  trailer.check = TrailerCheck(trailer, *hashes);
  return trailer;
}

// Appends the record to the journal, whose new text ends at the write position.
bool AppendRecord(int journal, const JournalRecord& record) {
  std::vector<std::uint64_t> hashes;
  const JournalTrailer trailer = TrailerOf(record, &hashes);
  return WriteAll(journal, std::string_view(reinterpret_cast<const char*>(hashes.data()),
                                            hashes.size() * sizeof hashes[0])) &&
         WriteAll(journal, std::string_view(reinterpret_cast<const char*>(&trailer), sizeof trailer));
}

// Writes the trailer of a journal's record again (a torn piece noted in it).
bool RewriteTrailer(int journal, const JournalRecord& record) {
  std::vector<std::uint64_t> hashes;
  const JournalTrailer trailer = TrailerOf(record, &hashes);
  const off_t at = static_cast<off_t>(record.newSize + hashes.size() * sizeof hashes[0]);
  return ::pwrite(journal, &trailer, sizeof trailer, at) == static_cast<ssize_t>(sizeof trailer) &&
         ::fsync(journal) == 0;
}

// Reads a journal's record; false for a journal that holds none (one of an
// older writer, or damaged).
bool ReadRecord(int journal, JournalRecord* record) {
  struct stat st;
  JournalTrailer trailer;
  if (::fstat(journal, &st) != 0 || static_cast<std::uint64_t>(st.st_size) < sizeof trailer) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (ReadAt(journal, reinterpret_cast<char*>(&trailer), sizeof trailer, size - sizeof trailer) !=
          static_cast<ssize_t>(sizeof trailer) ||
      std::memcmp(trailer.mark, kJournalMark, sizeof trailer.mark) != 0)
    return false;
  const std::uint64_t fullSize = std::max(trailer.newSize, trailer.oldSize);
  if (trailer.chunks != ChunkCount(fullSize) || trailer.newSize > size ||
      size - trailer.newSize != trailer.chunks * 16 + sizeof trailer)
    return false;
  std::vector<std::uint64_t> hashes(2 * trailer.chunks);
  const std::size_t bytes = hashes.size() * sizeof hashes[0];
  if (ReadAt(journal, reinterpret_cast<char*>(hashes.data()), bytes, trailer.newSize) !=
          static_cast<ssize_t>(bytes) ||
      TrailerCheck(trailer, hashes) != trailer.check)
    return false;
  record->newSize = trailer.newSize;
  record->oldSize = trailer.oldSize;
  record->fullSize = fullSize;
  record->device = trailer.device;
  record->inode = trailer.inode;
  record->torn = trailer.torn;
  record->tornHash = trailer.tornHash;
  record->before.resize(trailer.chunks);
  record->after.resize(trailer.chunks);
  for (std::size_t i = 0; i < trailer.chunks; ++i) {
    record->before[i] = hashes[2 * i];
    record->after[i] = hashes[2 * i + 1];
  }
  return true;
}

// Where the file stands against the write a journal records.
enum class FileState {
  kBefore,   // not written yet: the old text (with zeros after it up to the full size)
  kPartway,  // pieces of the new text in it, the rest old
  kWritten,  // the whole new text, nothing more
  kOther,    // anything else: changed since the write stopped
};

FileState StateOf(int journal, const JournalRecord& record, int target) {
  struct stat file;
  if (::fstat(target, &file) != 0 || static_cast<std::uint64_t>(file.st_dev) != record.device ||
      static_cast<std::uint64_t>(file.st_ino) != record.inode)
    return FileState::kOther;
  const std::uint64_t size = static_cast<std::uint64_t>(file.st_size);
  std::vector<char> chunk(kChunk);
  if (size == record.newSize) {
    std::vector<char> text(kChunk);
    bool same = true;
    for (std::uint64_t at = 0; same && at < size; at += kChunk) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - at));
      same = ReadAt(target, chunk.data(), count, at) == static_cast<ssize_t>(count) &&
             ReadAt(journal, text.data(), count, at) == static_cast<ssize_t>(count) &&
             std::memcmp(chunk.data(), text.data(), count) == 0;
    }
    if (same) return FileState::kWritten;
  }
  if (size > record.fullSize) return FileState::kOther;
  bool written = false;
  for (std::size_t i = 0; i < record.before.size(); ++i) {
    if (!ReadChunk(target, i, chunk.data())) return FileState::kOther;
    const std::uint64_t hash = Fnv(chunk.data(), kChunk);
    if (hash == record.before[i]) continue;
    if (hash != record.after[i] && (record.torn != i + 1 || hash != record.tornHash)) return FileState::kOther;
    written = true;
  }
  return written ? FileState::kPartway : FileState::kBefore;
}

// Gives the file its full size before a byte of it changes, so that writing
// the new text over it needs no more room on the disk: a full disk or a file
// size limit fails here, with the old text still whole.
bool TakeRoom(int target, std::uint64_t fullSize) {
  if (fullSize == 0) return true;
  int result;
  do result = ::fallocate(target, 0, 0, static_cast<off_t>(fullSize));
  while (result != 0 && errno == EINTR);
  if (result == 0) return true;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return false;
  // No allocation call on this file system: zeros after the old text.
  struct stat file;
  if (::fstat(target, &file) != 0) return false;
  static const char kZeros[kChunk] = {};
  for (std::uint64_t at = static_cast<std::uint64_t>(file.st_size); at < fullSize;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk - at % kChunk, fullSize - at));
    const ssize_t n = ::pwrite(target, kZeros, count, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::uint64_t>(n);
  }
  return true;
}

enum class InPlace { kWritten, kUntouched, kPartlyWritten };

// Writes the new text of a journal over the file's own bytes, so that its
// other hard links see it too, and cuts the file to its length. kUntouched:
// no byte of the file changed (its room may have grown: GiveBackRoom). The
// text goes a piece at a time; a write that fails within a piece notes the
// piece as it is left in the journal's record, so that the file is still
// known as one the journal can finish.
InPlace WriteInPlace(int journal, JournalRecord& record, int target, bool synced) {
  if (!TakeRoom(target, record.fullSize)) return InPlace::kUntouched;
  std::vector<char> text(kChunk);
  std::vector<char> was(kChunk);
  std::uint64_t written = 0;
  bool ok = true;
  for (std::size_t i = 0; ok && std::uint64_t{i} * kChunk < record.newSize; ++i) {
    const std::uint64_t at = std::uint64_t{i} * kChunk;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, record.newSize - at));
    std::uint64_t done = 0;
    ok = ReadAt(journal, text.data(), count, at) == static_cast<ssize_t>(count) && ReadChunk(target, i, was.data()) &&
         ::lseek(target, static_cast<off_t>(at), SEEK_SET) == static_cast<off_t>(at) &&
         WriteAll(target, std::string_view(text.data(), count), &done);
    written += done;
    if (!ok && done > 0) {
      std::memcpy(was.data(), text.data(), static_cast<std::size_t>(done));
      record.torn = i + 1;
      record.tornHash = Fnv(was.data(), kChunk);
      RewriteTrailer(journal, record);
    }
  }
  if (!ok && written == 0) return InPlace::kUntouched;
  ok = ok && ::ftruncate(target, static_cast<off_t>(record.newSize)) == 0 && (!synced || ::fsync(target) == 0);
  return ok ? InPlace::kWritten : InPlace::kPartlyWritten;
}

// Cuts a file that a write made room in but did not change back to its old
// length. False when it keeps another length.
bool GiveBackRoom(int target, const JournalRecord& record) {
  struct stat file;
  if (::fstat(target, &file) != 0) return false;
  if (static_cast<std::uint64_t>(file.st_size) == record.oldSize) return true;
  return ::ftruncate(target, static_cast<off_t>(record.oldSize)) == 0;
}

// Takes the writer's lock on a journal: false while its writer still works on
// it. Where the file system keeps no such locks, the writer's process ending
// tells.
bool TakeJournalLock(int fd, pid_t writer) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno != EWOULDBLOCK && ProcessIsGone(writer);
  }
  return true;
}

// A free name "PATH.unsaved" ("PATH.unsaved2" ...) for the text of a journal
// that cannot be finished.
std::string UnsavedName(const std::string& path) {
  for (int n = 1; n <= 100; ++n) {
    const std::string name = path + ".unsaved" + (n == 1 ? std::string() : std::to_string(n));
    struct stat st;
    if (::lstat(name.c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return {};
}

// Finishes the in-place write a journal stands for, when the file is still as
// that write can have left it: its bytes go over the file, then the journal
// goes. A journal still being worked on, or one whose file is missing (it is
// then the only copy of the text), stays. A file changed since then keeps its
// text, and the journal's text is set aside as PATH.unsaved. True when the
// journal went.
bool FinishFromJournal(const std::string& journal, pid_t writer, const std::string& target,
                       std::vector<JournalNote>* notes) {
  const int fd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat held;
  struct stat named;
  struct stat file;
  // Locked, and still under its name: its writer neither works on it nor has
  // removed it after a whole write meanwhile.
  const bool ours = TakeJournalLock(fd, writer) && ::fstat(fd, &held) == 0 &&
                    ::stat(journal.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                    held.st_ino == named.st_ino && ::stat(target.c_str(), &file) == 0 && S_ISREG(file.st_mode);
  const int to = ours ? ::open(target.c_str(), O_RDWR | O_CLOEXEC) : -1;
  bool gone = false;
  if (to >= 0) {
    JournalRecord record;
    const bool known = ReadRecord(fd, &record);
    const FileState state = known ? StateOf(fd, record, to) : FileState::kOther;
    if (state == FileState::kWritten) {
      gone = ::unlink(journal.c_str()) == 0;
    } else if (state == FileState::kOther) {
      // Only the text goes aside (all of a journal without a record).
      if (!known) record.newSize = static_cast<std::uint64_t>(held.st_size);
      const std::string aside = UnsavedName(target);
      gone = !aside.empty() && ::ftruncate(fd, static_cast<off_t>(record.newSize)) == 0 &&
             Rename(journal, aside) == 0;
      if (gone && notes != nullptr) notes->push_back({JournalNote::Kind::kSetAside, target, aside, false});
    } else {
      const InPlace copied = WriteInPlace(fd, record, to, true);
      if (copied == InPlace::kWritten) {
        gone = ::unlink(journal.c_str()) == 0;
      } else {
        // No room yet: a file not written to keeps its old length and text.
        const bool old = state == FileState::kBefore && copied == InPlace::kUntouched && GiveBackRoom(to, record);
        if (notes != nullptr) notes->push_back({JournalNote::Kind::kNotFinished, target, journal, old});
      }
    }
    ::close(to);
  }
  ::close(fd);
  return gone;
}

// The writer's process id of a journal name ".BASE.linkPID-N" of any BASE, or
// 0 when name is no such name.
pid_t JournalWriter(const std::string& name) {
  const std::size_t kind = name.rfind(kLinkedKind);
  if (name.empty() || name[0] != '.' || kind == std::string::npos || kind == 0) return 0;
  return TemporaryWriter(name, name.substr(0, kind + sizeof kLinkedKind - 1));
}

// The writer's process id of a temporary name ".BASE.tmpPID-N" or
// ".BASE.oldPID-N" where BASE in the folder is another name of the file
// described (a hard link); else 0.
pid_t OtherNameTemporaryWriter(const std::string& dir, const std::string& name, const struct stat& file) {
  for (const char* kind : {kNewKind, kOldKind}) {
    const std::size_t at = name.rfind(kind);
    if (name.empty() || name[0] != '.' || at == std::string::npos || at <= 1) continue;
    const pid_t writer = TemporaryWriter(name, name.substr(0, at + std::strlen(kind)));
    struct stat other;
    if (writer != 0 && ::stat((dir + name.substr(1, at - 1)).c_str(), &other) == 0 && other.st_dev == file.st_dev &&
        other.st_ino == file.st_ino)
      return writer;
  }
  return 0;
}

// Whether the journal records a write into the file described.
bool JournalIsFor(const std::string& journal, const struct stat& file) {
  const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  JournalRecord record;
  const bool known = ReadRecord(fd, &record);
  ::close(fd);
  return known && record.device == static_cast<std::uint64_t>(file.st_dev) &&
         record.inode == static_cast<std::uint64_t>(file.st_ino);
}

}  // namespace

void SetFileRenameCall(FileRenameCall call) { gRenameCall = call; }
void SetFileWriteCall(FileWriteCall call) { gWriteCall = call; }

std::string KeepFileAside(const std::string& path) {
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    struct stat st;
    if (::lstat(aside.c_str(), &st) == 0) continue;
    return Rename(path, aside) == 0 ? aside : std::string();
  }
  return {};
}

int RemoveStaleTemporaries(const std::string& named, std::vector<JournalNote>* notes) {
  // The temporaries lie beside the file a symbolic link leads to.
  bool described = false;
  bool exists = false;
  struct stat st;
  const std::string path = FinalTarget(named, &described, &exists, &st).value_or(named);
  const auto [dir, base] = SplitPath(path);
  DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
  if (folder == nullptr) return 0;
  const std::string newPrefix = "." + base + kNewKind;
  const std::string oldPrefix = "." + base + kOldKind;
  const std::string linkedPrefix = "." + base + kLinkedKind;
  // An old file moved aside is the only copy while the file itself is missing.
  const bool targetThere = ::stat(path.c_str(), &st) == 0;
  std::vector<std::string> stale;
  std::vector<std::string> staleRecorded;  // stale new files in other folders, as recorded
  std::vector<std::pair<std::string, pid_t>> journals;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (const pid_t writer = TemporaryWriter(name, linkedPrefix); writer != 0) {
      journals.emplace_back(dir + name, writer);
      continue;
    }
    // A journal of a save through another name of the file (a hard link).
    if (const pid_t writer = JournalWriter(name); writer != 0) {
      if (targetThere && JournalIsFor(dir + name, st)) journals.emplace_back(dir + name, writer);
      continue;
    }
    pid_t writer = TemporaryWriter(name, newPrefix);
    if (writer == 0 && targetThere) writer = TemporaryWriter(name, oldPrefix);
    // Those of saves through another name of the file in the folder (a hard
    // link) too.
    if (writer == 0 && targetThere) writer = OtherNameTemporaryWriter(dir, name, st);
    if (writer != 0 && writer != ProcessId() && ProcessIsGone(writer)) stale.push_back(dir + name);
  }
  ::closedir(folder);
  // Journals of saves through a name in another folder (a hard link there),
  // as the record of journals knows them.
  if (targetThere) {
    for (const std::string& recorded : RecordedJournals(IdentityOfStat(st))) {
      struct stat found;
      const bool listed = std::any_of(journals.begin(), journals.end(), [&](const auto& known) {
        struct stat other;
        return ::stat(recorded.c_str(), &found) == 0 && ::stat(known.first.c_str(), &other) == 0 &&
               found.st_dev == other.st_dev && found.st_ino == other.st_ino;
      });
      const std::string name = SplitPath(recorded).second;
      if (const pid_t writer = JournalWriter(name); writer != 0) {
        if (!listed && JournalIsFor(recorded, st)) journals.emplace_back(recorded, writer);
        continue;
      }
      // The new file of a write that stopped before it became the journal.
      const std::size_t at = name.rfind(kNewKind);
      const pid_t writer = name[0] == '.' && at != std::string::npos && at > 1
                               ? TemporaryWriter(name, name.substr(0, at + std::strlen(kNewKind)))
                               : 0;
      if (writer != 0 && writer != ProcessId() && ProcessIsGone(writer)) staleRecorded.push_back(recorded);
    }
  }
  int removed = 0;
  for (const auto& [journal, writer] : journals) {
    if (!FinishFromJournal(journal, writer, path, notes)) continue;
    ++removed;
    if (targetThere) ForgetJournal(IdentityOfStat(st), ResolvedPath(journal));
  }
  for (const std::string& name : stale) {
    if (::unlink(name.c_str()) != 0) continue;
    ++removed;
    if (targetThere) ForgetJournal(IdentityOfStat(st), ResolvedPath(name));
  }
  for (const std::string& name : staleRecorded) {
    if (::unlink(name.c_str()) == 0) ++removed;
    ForgetJournal(IdentityOfStat(st), name);
  }
  return removed;
}

FileReplacement::FileReplacement(const std::string& path, WriteDurability durability) : durability_(durability) {
  if (path.empty()) return;
  struct stat old;
  bool described = false;
  std::optional<std::string> resolved = FinalTarget(path, &described, &hadOld_, &old);
  if (!resolved) return;
  target_ = std::move(*resolved);
  if (!described) hadOld_ = ::stat(target_.c_str(), &old) == 0;
  if (hadOld_ && (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0)) return;
  oldMode_ = hadOld_ ? old.st_mode & 07777 : 0;
  oldOwner_ = hadOld_ ? old.st_uid : 0;
  oldGroup_ = hadOld_ ? old.st_gid : 0;
  linked_ = hadOld_ && old.st_nlink > 1;

  RemoveStaleTemporaries(target_, &journalNotes_);
  besideName_ = target_;
  temp_ = TemporaryName(besideName_, kNewKind);
  fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  // A folder the user may not write that holds a file the user may: the new
  // text and its journal go to a folder of the user's own, and the file is
  // written in place from there (as one with other hard links is).
  if (fd_ < 0 && (errno == EACCES || errno == EPERM) && hadOld_ && ::access(target_.c_str(), W_OK) == 0) {
    const std::string own = OwnSaveFolder();
    if (!own.empty()) {
      besideName_ = own + "/" + SplitPath(target_).second;
      temp_ = TemporaryName(besideName_, kNewKind);
      fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      linked_ = fd_ >= 0;
    }
  }
  ok_ = fd_ >= 0;
  // The new file of an in-place write becomes its journal: locked from the
  // start, so that nobody finishes the write from it while this one works.
  if (ok_ && linked_) {
    ::flock(fd_, LOCK_EX);
    // Recorded too, so that an open through another folder's link finds it
    // should the write stop before it becomes the journal.
    RecordJournal(IdentityOfStat(old), ResolvedPath(temp_), false);
  }
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
  ok_ = false;
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  struct stat file;
  if (linked_ && ::stat(target_.c_str(), &file) == 0) ForgetJournal(IdentityOfStat(file), ResolvedPath(temp_));
}

bool FileReplacement::Write(std::string_view bytes) {
  if (ok_ && !WriteAll(fd_, bytes, &size_)) Discard();
  return ok_;
}

bool FileReplacement::Commit() {
  if (!ok_) return false;
  if (linked_) return CommitInPlace();
  // The new file takes the old one's owner and group, then its mode (a change
  // of owner clears the set-id bits). Where the owner cannot be given (a save
  // by another user than the owner), the new text goes into the old file in
  // place, which keeps them all.
  if (hadOld_ && !TakeOwner(fd_, oldOwner_, oldGroup_)) {
    ::flock(fd_, LOCK_EX);
    return CommitInPlace();
  }
  bool ok = !hadOld_ || ::fchmod(fd_, static_cast<mode_t>(oldMode_)) == 0;
  if (ok && durability_ == WriteDurability::kSynced) ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) {
    bool moveAside = hadOld_ && durability_ == WriteDurability::kUnsynced;
    ok = moveAside ? MoveInPlaceOfOld(temp_, target_) : Rename(temp_, target_) == 0;
  }
  if (!ok) ::unlink(temp_.c_str());
  ok_ = false;
  return ok;
}

// The new file, complete, takes the record of the write (what the file holds
// before and after it) and becomes the journal under its own name, synced,
// before the file's bytes are touched: a stop at any point after that leaves
// the journal for the next open of the file (RemoveStaleTemporaries) to
// finish the write from. The file then takes its full length, which a full
// disk refuses with the file still whole, and only then its new bytes. The
// journal goes once the file holds them.
bool FileReplacement::CommitInPlace() {
  const bool synced = durability_ == WriteDurability::kSynced;
  const int to = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
  // The file's identity, by which its new file and its journal are recorded.
  struct stat file;
  const bool identified = to >= 0 && ::fstat(to, &file) == 0;
  const std::string newFile = ResolvedPath(temp_);
  JournalRecord record;
  InPlace copied = InPlace::kUntouched;
  bool journaled = false;
  if (to >= 0 && DescribeWrite(fd_, size_, to, &record) && AppendRecord(fd_, record) &&
      (!synced || ::fsync(fd_) == 0)) {
    const std::string journal = TemporaryName(besideName_, kLinkedKind);
    // Recorded by the file's identity before it takes its name (and before
    // the file's bytes are touched), so that the file's other names, in other
    // folders too, find it wherever the write stops.
    if (identified) RecordJournal(IdentityOfStat(file), ResolvedPath(journal), synced);
    if (Rename(temp_, journal) == 0) {
      if (identified) ForgetJournal(IdentityOfStat(file), newFile);
      temp_ = journal;
      journaled = !synced || SyncFolder(SplitPath(besideName_).first);
    } else if (identified) {
      ForgetJournal(IdentityOfStat(file), ResolvedPath(journal));
    }
  }
  if (journaled) copied = WriteInPlace(fd_, record, to, synced);
  // Room taken for a write that changed nothing goes back: the old text, as
  // it was. A write that stopped part way keeps the journal for the next open.
  if (journaled && copied == InPlace::kUntouched && !GiveBackRoom(to, record)) copied = InPlace::kPartlyWritten;
  if (copied == InPlace::kPartlyWritten) {
    keptJournal_ = temp_;
  } else {
    ::unlink(temp_.c_str());
    if (identified) ForgetJournal(IdentityOfStat(file), ResolvedPath(temp_));
  }
  if (to >= 0) ::close(to);
  ::close(fd_);
  fd_ = -1;
  ok_ = false;
  return copied == InPlace::kWritten;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes, WriteDurability durability,
                        ReplacementReport* report) {
  FileReplacement file(path, durability);
  const bool ok = file.Write(bytes) && file.Commit();
  if (report != nullptr) {
    report->keptJournal = file.kept_journal();
    report->journals = file.journal_notes();
  }
  return ok;
}

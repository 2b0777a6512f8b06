// A lock on the program's own file while it runs: the file is held open with
// a shared advisory lock (flock), so that a writer that asks for the file
// exclusively first (our installer) waits or is refused. It is advisory only:
// writers that do not ask, unlinking or renaming the file, and replacing it by
// a new file under its name all pass (README.md, "The desktop program").
#pragma once

#include <string>

class OwnExecutableLock {
 public:
  // path: the file to hold; empty names the running program (/proc/self/exe).
  explicit OwnExecutableLock(std::string path = std::string());
  ~OwnExecutableLock();
  OwnExecutableLock(const OwnExecutableLock&) = delete;
  OwnExecutableLock& operator=(const OwnExecutableLock&) = delete;

  // Opens the file and takes the shared lock, unless it is held already.
  // False when the file cannot be opened or a writer holds it; error() tells
  // the system's reason.
  bool Lock();
  // Gives the lock and the file back; nothing when not held.
  void Unlock();
  bool held() const { return fd_ >= 0; }
  int error() const { return error_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

// Whether a writer that asks first may have the file now: false while any
// process holds it with the lock above (or the file cannot be opened).
bool FreeForWriting(const std::string& path);

// A folder of its own under the system's temporary folder, removed with
// everything in it when its owner ends.
#pragma once

#include <string>

class ScratchFolder {
 public:
  // Makes the folder, "vekstage.PID.XXXXXX", after removing those that
  // processes of this user that no longer run left behind (killed, they
  // could not remove their own).
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // Empty when the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_ = -1;  // the folder, open and locked while it is in use
};

// Removes the scratch folders under folder that processes no longer running
// left behind: only folders named as ScratchFolder names them, owned by this
// user, whose process has ended and whose lock nobody holds. Returns how many
// went.
int RemoveStaleScratchFolders(const std::string& folder);

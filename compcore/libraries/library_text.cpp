#include "compcore/libraries/library_text.h"

#include <vector>

#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_file.h"
#include "platform/file_read.h"
#include "support/session_reset.h"
#include "support/stopped_saves.h"

namespace {

// A save of the file stopped part way is finished first; one that cannot be
// finished now leaves the file unread. Each is said in a box.
bool FinishedStoppedSaves(const std::string& resolved) {
  std::vector<JournalNote> notes;
  const bool readable = FinishStoppedSaves(resolved, &notes);
  for (const JournalNote& note : notes) LibStatus(1, JournalNoteMessage(note), note.file.c_str(), note.text.c_str());
  return readable;
}

// The file's bytes as they are on disk.
bool ReadStored(const std::string& resolved, LibraryText* text) {
  text->plain.clear();
  text->base = 0;
  return !resolved.empty() && FinishedStoppedSaves(resolved) &&
         ReadRegularFile(resolved, &text->plain) == FileReadStatus::kRead;
}

bool ReadResolved(const std::string& resolved, LibraryText* text) {
  if (!ReadStored(resolved, text)) return false;
  DecipherEncryptedBytes(&text->plain, &text->base);
  return true;
}

// The texts read in this session, each with the file it came from: a compile
// goes back and forth between a few library files. The name last asked for
// it stands for the same file in the same state while the lookup epoch in
// which it was asked lasts.
struct SharedText {
  std::string resolved;
  LibraryFileState identity;
  std::shared_ptr<const LibraryText> text;
  std::string asked;
  u64 epoch = 0;
};
std::vector<SharedText> gShared;

SharedText* SharedTextOf(const std::string& resolved) {
  for (SharedText& shared : gShared)
    if (shared.resolved == resolved) return &shared;
  return nullptr;
}

std::vector<LibraryTextRead>* gTextLog = nullptr;

void Note(const std::string& path, const std::string& resolved, std::shared_ptr<const LibraryText> text) {
  if (gTextLog == nullptr) return;
  for (const LibraryTextRead& read : *gTextLog)
    if (read.text == text && read.path == path) return;
  gTextLog->push_back({path, resolved, std::move(text)});
}

}  // namespace

void SetLibraryTextLog(std::vector<LibraryTextRead>* log) { gTextLog = log; }

bool ReadLibraryText(const std::string& path, LibraryText* text) {
  std::string resolved = ResolveLibraryPath(path);
  if (!ReadResolved(resolved, text)) return false;
  if (gTextLog != nullptr) Note(path, resolved, std::make_shared<const LibraryText>(*text));
  return true;
}

std::shared_ptr<const LibraryText> SharedLibraryText(const std::string& path) {
  const u64 epoch = LibraryLookupEpoch();
  if (epoch != 0) {
    for (const SharedText& shared : gShared) {
      if (shared.epoch == epoch && shared.asked == path) {
        Note(path, shared.resolved, shared.text);
        return shared.text;
      }
    }
  }
  std::string resolved = ResolveLibraryPath(path);
  LibraryFileState identity;
  if (resolved.empty() || !LibraryFileStateOf(resolved, &identity)) return nullptr;
  SharedText* shared = SharedTextOf(resolved);
  if (shared != nullptr && shared->identity == identity) {
    shared->asked = path;
    shared->epoch = epoch;
    Note(path, resolved, shared->text);
    return shared->text;
  }
  auto text = std::make_shared<LibraryText>();
  if (!ReadStored(resolved, text.get())) {
    if (shared != nullptr) gShared.erase(gShared.begin() + (shared - gShared.data()));
    return nullptr;
  }
  // The bytes answer whether the file is encrypted too, without opening it again.
  if (text->plain.size() == identity.size) KeepEncryptionAnswer(path, text->plain, static_cast<u32>(identity.seconds));
  DecipherEncryptedBytes(&text->plain, &text->base);
  // Taken before the read: a change during it makes the next request read again.
  if (shared == nullptr) shared = &gShared.emplace_back();
  *shared = {resolved, identity, std::move(text), path, epoch};
  Note(path, resolved, shared->text);
  return shared->text;
}

void ForgetSharedLibraryText() {
  gShared.clear();
  gTextLog = nullptr;
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kLibraries, StateLife::kRun, "libraries/library_text",
                                            ForgetSharedLibraryText);
}

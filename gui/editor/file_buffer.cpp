#include "gui/editor/file_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/file_identity.h"
#include "platform/file_read.h"
#include "platform/path_resolver.h"
#include "platform/safe_file_write.h"
#include "platform/ui_facade.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

namespace {

constexpr const char* kDefaultUntitledName = "Untitled";
constexpr std::size_t kMaxLineBytes = cTextBuf::kMaxText;  // what one line of the buffer holds

std::string gUntitledName = kDefaultUntitledName;
FileSaveCall gFileSave = nullptr;

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/file_buffer",
                                            [] { gUntitledName = kDefaultUntitledName; });

std::string AbsoluteName(const std::string& name) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(ToHostSeparators(name), ec);
  return ec ? name : path.lexically_normal().string();
}

// Free bytes on the volume that holds the file; 0 when that cannot be learnt.
std::uintmax_t FreeSpaceFor(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = ".";
  std::error_code ec;
  std::filesystem::space_info info = std::filesystem::space(dir, ec);
  return ec ? 0 : info.available;
}

// Every buffer alive, so that a file open as a document is known.
std::vector<const cBufFile*>& OpenBuffers() {
  static std::vector<const cBufFile*> buffers;
  return buffers;
}

// Tells the user what the clean-up of a file did with journals of stopped saves.
void ShowJournalNotes(const std::vector<JournalNote>& notes) {
  for (const JournalNote& note : notes) UserUi().MessageBox(JournalNoteText(note), "", kBoxOk | kBoxIconWarning);
}

}  // namespace

void SetUntitledFileName(const std::string& name) { gUntitledName = name; }
const std::string& UntitledFileName() { return gUntitledName; }
void SetFileSaveCall(FileSaveCall call) { gFileSave = call; }

std::string BackupFileName(const std::string& name) { return WithExtension(name, ".bak"); }

cBufFile::cBufFile(const std::string& name, bool untitled, uAlloc& history)
    : cBufLine(256, history), untitled_(untitled) {
  replaying_ = true;
  if (untitled_) {
    name_ = gUntitledName;
  } else {
    name_ = AbsoluteName(name);
    Load();
  }
  ReadWatchFile(name_, debugInfo_);
  replaying_ = false;
  OpenBuffers().push_back(this);
}

cBufFile::cBufFile(const cBufFile& other)
    : cBufLine(other.LinesUsed(), other.history()),
      name_(other.name_),
      untitled_(other.untitled_),
      cutFile_(other.cutFile_),
      lineEnd_(other.lineEnd_),
      stamp_(other.stamp_) {
  replaying_ = true;
  cBufFile& source = const_cast<cBufFile&>(other);  // reading locks, nothing changes
  int count = source.LinesUsed();
  InsertLines(1, count - 1);
  for (int i = 0; i < count; ++i) SetLineText(i, source.LineText(i), false);
  debugInfo_.Assign(other.debugInfo_);
  replaying_ = false;
  OpenBuffers().push_back(this);
}

cBufFile::~cBufFile() {
  // The watch file is left alone while it is open as a document (this one's
  // own name included: a source named NAME.DBG).
  if (!untitled_ && !IsOpenAsDocument(WatchFileName(name_))) WriteWatchFile(name_, debugInfo_);
  std::erase(OpenBuffers(), this);
}

void cBufFile::Load() {
  std::string path = ResolveExistingPath(name_).value_or(name_);
  // A save of the file stopped part way is finished first (or its leftovers
  // go); a journal that cannot be finished is said.
  std::vector<JournalNote> notes;
  RemoveStaleTemporaries(path, &notes);
  ShowJournalNotes(notes);
  std::string bytes;
  // Taken before the read: a change during it counts as one since.
  stamp_ = StampOf(path);
  FileReadStatus status = ReadRegularFile(path, &bytes);
  if (status == FileReadStatus::kMissing) {
    // Learn whether the file can be made, without touching any file there.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) VEK_THROW(xFileOpen, kMsgCannotCreateFile, name_.c_str());
    ::close(fd);
    ::unlink(path.c_str());
    return;
  }
  if (status != FileReadStatus::kRead) VEK_THROW(xFileOpen, kMsgCannotCreateFile, name_.c_str());
  name_ = path;

  std::size_t firstFeed = bytes.find('\n');
  lineEnd_ = firstFeed != std::string::npos && firstFeed > 0 && bytes[firstFeed - 1] == '\r' ? "\r\n" : "\n";

  // A line longer than a line of the buffer holds is split, and a line end
  // the buffer cannot keep (a CR alone, a NUL byte, a line end unlike the
  // first line's) becomes the file's line end: the user is told at once and
  // the buffer counts as modified, since a save would change the file.
  DeleteLines(0, LinesUsed());
  bool changed = false;
  bool lineEndTold = false;
  int line = 0;
  auto addLine = [&](std::string_view text) {
    if (!InsertLines(line, 1)) return false;
    SetLineText(line++, text, false);
    return true;
  };
  for (std::size_t pos = 0;;) {
    std::size_t stop = pos;
    while (stop < bytes.size() && bytes[stop] != '\n' && bytes[stop] != '\r' && bytes[stop] != '\0') ++stop;
    std::string_view text(bytes.data() + pos, stop - pos);
    bool full = true;
    while (text.size() > kMaxLineBytes) {
      std::string box = FormatString(kResStringSize, LoadResString(kMsgLongLine), line + 1,
                                     static_cast<int>(kMaxLineBytes));
      UserUi().MessageBox(box, LoadResString(kMsgLongLineCaption), kBoxOk | kBoxIconWarning);
      changed = true;
      if (!(full = addLine(text.substr(0, kMaxLineBytes)))) break;
      text.remove_prefix(kMaxLineBytes);
    }
    if (!full || !addLine(text)) {
      UserUi().MessageBox(LoadResString(kMsgTooManyLines), "", kBoxOk);
      cutFile_ = name_;
      break;
    }
    if (stop == bytes.size()) break;
    std::size_t end = bytes[stop] == '\r' && stop + 1 < bytes.size() && bytes[stop + 1] == '\n' ? 2 : 1;
    if (bytes.compare(stop, end, lineEnd_) != 0) {
      if (!lineEndTold) {
        std::string box = FormatString(kResStringSize, LoadResString(kMsgLineEndChanged), line);
        UserUi().MessageBox(box, LoadResString(kMsgLineEndChangedCaption), kBoxOk | kBoxIconWarning);
      }
      lineEndTold = changed = true;
    }
    pos = stop + end;
  }
  if (LinesUsed() == 0) {
    InsertLines(0, 1);
    SetLineText(0, "", false);
  }
  if (changed) NotifyChanged();
}

std::string cBufFile::Contents() {
  std::string out;
  for (int i = 0; i < LinesUsed(); ++i) {
    if (i > 0) out += lineEnd_;
    char* text = GetText(i);
    if (text != nullptr) out += text;
    ReleaseText(i, false);
  }
  return out;
}

i16 cBufFile::WriteLines(std::string& out) {
  for (int i = 0; i < LinesUsed(); ++i) {
    char* text = GetText(i);
    if (text != nullptr) out += text;
    ReleaseText(i, false);
    out += '\n';
  }
  return LinesUsed();
}

bool cBufFile::SaveBuffer(const std::string& name, bool adopt) {
  std::string target = ResolvePathForWrite(AbsoluteName(name));
  // The text of a file that was cut while loading is only part of it: it
  // never goes back over that file.
  if (!cutFile_.empty() && SameFile(target, ResolvePathForWrite(cutFile_))) return false;
  std::string bytes = Contents();
  std::uintmax_t needed = 0;
  for (int i = 0; i < LinesUsed(); ++i) needed += static_cast<std::uintmax_t>(LineLength(i)) + 2;
  keptJournal_.clear();
  if (FreeSpaceFor(target) <= needed) return false;
  // A write over the buffer's own file as it was read: what it leaves there,
  // even when it fails (a full disk gives the file its length back), is no
  // other program's change.
  const bool ownFileAsRead = !untitled_ && SameFile(target, name_) && !ChangedOnDisk();
  ReplacementReport report;
  bool ok = gFileSave != nullptr ? gFileSave(target, bytes)
                                 : WriteFileReplacing(target, bytes, WriteDurability::kSynced, &report);
  ShowJournalNotes(report.journals);
  keptJournal_ = report.keptJournal;
  if (ok && adopt) {
    name_ = target;
    untitled_ = false;
    MarkClean();
  }
  if ((ok && adopt) || ownFileAsRead) stamp_ = StampOf(name_);
  return ok;
}

bool cBufFile::ChangedOnDisk() const {
  if (untitled_) return false;
  const std::optional<FileStamp> now = StampOf(name_);
  return now.has_value() && now != stamp_;
}

bool cBufFile::WriteBackup() {
  if (untitled_) return false;
  return SaveBuffer(BackupFileName(name_), false);
}

bool cBufFile::HoldsFile(const std::string& name) const {
  if (name.empty() || untitled_) return false;
  // Found as spelled first; another letter case only for a name not found.
  const std::string absolute = AbsoluteName(name);
  return SameFile(name_, ResolveExistingPath(absolute).value_or(absolute));
}

bool IsOpenAsDocument(const std::string& name) {
  for (const cBufFile* buffer : OpenBuffers())
    if (buffer->HoldsFile(name)) return true;
  return false;
}

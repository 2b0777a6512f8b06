/*
 * Holds a source file as lines in memory, from loading through saving, and links every finished
 * buffer into a global list that FindOpenBuffer searches by name. Load splits the bytes into lines
 * and notes the line end; Contents joins them again for SaveBuffer, which checks the target and
 * the free space before writing. The watch lists are read once the name is settled and written
 * back on destruction.
 */
#include "gui/common/file_buffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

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
constexpr int kLoadChunk = 512;  // what one read of a line takes at most

std::string gUntitledName = kDefaultUntitledName;
cBufFile* gOpenBuffers = nullptr;
FileSaveCall gFileSave = nullptr;

const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/file_buffer",
                          [] { gUntitledName = kDefaultUntitledName; });

// Makes names comparable without needing the file to exist: "src/../a.c" and "a.c" come out the
// same. If the absolute path cannot be formed, the name is returned as given.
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
  // Enlisting waits until Load has succeeded. When Load throws, the destructor does not run, so a
  // buffer linked earlier would stay in the list as a dangling pointer.
  Enlist();
  // Must follow Load, which may replace name_ with the resolved path.
  ReadWatchFile(name_, debugInfo_);
  replaying_ = false;
}

cBufFile::cBufFile(const cBufFile& other)
    : cBufLine(other.LinesUsed(), other.history()),
      name_(other.name_),
      untitled_(other.untitled_),
      cutFile_(other.cutFile_),
      lineEnd_(other.lineEnd_) {
  replaying_ = true;
  cBufFile& source = const_cast<cBufFile&>(other);  // reading locks, nothing changes
  int count = source.LinesUsed();
  InsertLines(1, count - 1);
  for (int i = 0; i < count; ++i) SetLineText(i, source.LineText(i), false);
  debugInfo_.Assign(other.debugInfo_);
  Enlist();
  replaying_ = false;
}

cBufFile::~cBufFile() {
  // Written even if the text was never saved, under the name that the last adopting save left.
  if (!untitled_) WriteWatchFile(name_, debugInfo_);
  // A null prev_ marks the head of the list, so the global pointer moves on instead.
  if (prev_ != nullptr) prev_->next_ = next_;
  else gOpenBuffers = next_;
  if (next_ != nullptr) next_->prev_ = prev_;
}

void cBufFile::Enlist() {
  next_ = gOpenBuffers;
  prev_ = nullptr;
  if (gOpenBuffers != nullptr) gOpenBuffers->prev_ = this;
  gOpenBuffers = this;
}

void cBufFile::Load() {
  std::string path = ResolveExistingPath(name_).value_or(name_);
  std::string bytes;
  FileReadStatus status = ReadRegularFile(path, &bytes);
  if (status == FileReadStatus::kMissing) {
    // Learn whether the file can be made, without touching any file there.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) VEK_THROW(xFileOpen, kMsgCannotCreateFile, name_.c_str());
    ::close(fd);
    ::unlink(path.c_str());
    return;
  }
  // A path that exists but could not be read as a regular file ends here, before any line is
  // touched.
  if (status != FileReadStatus::kRead) VEK_THROW(xFileOpen, kMsgCannotCreateFile, name_.c_str());
  name_ = path;

  std::size_t firstFeed = bytes.find('\n');
  // The first line end alone decides what Contents puts between all lines. A file that begins with
  // LF has no byte before it to test, hence the check for firstFeed > 0.
  lineEnd_ = firstFeed != std::string::npos && firstFeed > 0 && bytes[firstFeed - 1] == '\r' ? "\r\n" : "\n";

  // Lines are read as a C stream reads them, 512 bytes at most at a time: a
  // file ending in a line end gets an empty last line, so loading and saving
  // give back the same bytes.
  DeleteLines(0, LinesUsed());
  std::size_t pos = 0;
  bool atEnd = false;
  // Each pass inserts line i and then fills it. For "a\nb" the second pass takes "b", reaches the
  // end without a line feed and stops with two lines; for "a\n" it finds nothing left and keeps an
  // empty second line.
  for (int i = 0; !atEnd; ++i) {
    if (!InsertLines(i, 1)) {
      Ui().MessageBox(LoadResString(kMsgTooManyLines), "", kBoxOk);
      // Remembers that the text is incomplete, which SaveBuffer checks before writing.
      cutFile_ = name_;
      break;
    }
    std::size_t start = pos;
    if (pos >= bytes.size()) {
      atEnd = true;
    } else {
      while (pos - start < kLoadChunk && pos < bytes.size()) {
        if (bytes[pos++] == '\n') break;
      }
      if (pos >= bytes.size() && pos - start < kLoadChunk && bytes[pos - 1] != '\n') atEnd = true;
    }
    std::string_view chunk(bytes.data() + start, pos - start);
    // True when a chunk was filled before its line ended and more bytes follow. A line of 600
    // bytes becomes two, of 512 and 88, and the message gives the first one's number counted from
    // 1.
    if (!chunk.empty() && chunk.back() != '\n' && pos < bytes.size()) {
      std::string text = FormatString(kResStringSize, LoadResString(kMsgLongLine), i + 1, kLoadChunk);
      Ui().MessageBox(text, LoadResString(kMsgLongLineCaption), kBoxOk | kBoxIconWarning);
    }
    SetLineText(i, chunk, false);
  }
  // Happens when even the first insertion failed; tries to leave the one empty line an empty file
  // would have.
  if (LinesUsed() == 0) {
    InsertLines(0, 1);
    SetLineText(0, "", false);
  }
}

// Puts line ends between lines, not after the last: "a" and "" give "a\n" with LF, and "a" and "b"
// give "a\nb".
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

// Unlike Contents, ends every line with a plain LF, the last one included, whatever lineEnd_
// holds, and returns the number of lines.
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
  if (!cutFile_.empty() && EqualNoCase(target, ResolvePathForWrite(cutFile_))) return false;
  std::string bytes = Contents();
  std::uintmax_t needed = 0;
  // Counts two bytes of line end for each line, enough for CR LF: three lines of 10 characters ask
  // for 36 bytes, though with LF only 32 are written.
  for (int i = 0; i < LinesUsed(); ++i) needed += static_cast<std::uintmax_t>(LineLength(i)) + 2;
  // An unknown free space counts as 0, so the save is refused then as well.
  if (FreeSpaceFor(target) <= needed) return false;
  bool ok = gFileSave != nullptr ? gFileSave(target, bytes) : WriteFileReplacing(target, bytes);
  // Without adopt, as for a backup, the buffer keeps its name and its unsaved state.
  if (ok && adopt) {
    name_ = target;
    untitled_ = false;
    MarkClean();
  }
  return ok;
}

bool cBufFile::WriteBackup() {
  if (untitled_) return false;
  // The backup receives the buffer's present text, not the old contents of the file on disk.
  return SaveBuffer(BackupFileName(name_), false);
}

cBufFile* cBufFile::FindOpenBuffer(const std::string& name) {
  if (name.empty()) return nullptr;
  std::string wanted = AbsoluteName(name);
  // Enlist adds at the front, so the newest match wins. Untitled buffers are skipped because their
  // name stands for no file.
  for (cBufFile* b = gOpenBuffers; b != nullptr; b = b->next_) {
    if (!b->untitled_ && EqualNoCase(b->name_, wanted)) return b;
  }
  return nullptr;
}

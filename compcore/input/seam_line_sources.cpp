/*
 * Turns byte texts into source lines and serves them to the input stack. SplitSourceLines and
 * MemoryProgramText walk a text with the same SourceLineAt loop, the first making a string for
 * each line, the second keeping offsets into two copies of the text. LinesThread delivers a list
 * of split lines one by one, and MemoryLibraries hands out such readers for library headers and
 * for the linked bodies. A LibraryRef pointer is the address of a Library in another type, so it
 * may go back only to the set that gave it.
 */
#include "compcore/input/seam_line_sources.h"

#include <strings.h>

#include "support/source_lines.h"

std::vector<std::string> SplitSourceLines(const std::string& bytes, std::vector<i32>* starts,
                                          std::vector<bool>* loneCr) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (;;) {
    if (starts != nullptr) starts->push_back(static_cast<i32>(at));
    SourceLine line = SourceLineAt(bytes, at);
    lines.push_back(bytes.substr(at, line.end - at));
    if (loneCr != nullptr) loneCr->push_back(line.loneCr);
    // A line with nothing between its end and the next start had no line end, so it is the last.
    // The test follows the push, so an empty text still yields one line.
    if (line.next == line.end) break;
    at = line.next;
  }
  return lines;
}

std::string PathBaseName(const std::string& path) {
  // The colon cuts as well, so C:DOS.LIB gives DOS.
  size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Searched after the directory is cut, so a dot in a directory name does not count. Only the
  // last extension goes: A.B.C gives A.B.
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

namespace {

// Room for the lines to come, counted in a loop the compiler vectorizes.
size_t CountLineFeeds(const std::string& text) {
  unsigned count = 0;
  for (char c : text) count += c == '\n' ? 1u : 0u;
  return count;
}

}  // namespace

// Both copies keep the same length and offsets, so one Line record serves both.
MemoryProgramText::MemoryProgramText(const std::string& bytes) : text_(bytes), chars_(bytes) {
  // The lines as SplitSourceLines gives them, without a string for each.
  lines_.reserve(CountLineFeeds(text_) + 1);
  size_t at = 0;
  for (;;) {
    SourceLine line = SourceLineAt(text_, at);
    lines_.push_back({at, line.end, line.end, line.loneCr});
    // The last line may have no byte here to overwrite; the string's own terminator ends it then.
    if (line.end < chars_.size()) chars_[line.end] = 0;
    if (line.next == line.end) break;
    at = line.next;
  }
  // NUL bytes are rare: one search of the whole text finds them all.
  size_t line = 0;
  // The hits come in ascending order, so the line index only moves forward.
  for (size_t nul = text_.find('\0'); nul != std::string::npos; nul = text_.find('\0', nul + 1)) {
    while (lines_[line].end <= nul) ++line;
    // firstNul equal to end means none found yet. In a line of bytes a, b, NUL, c, NUL it becomes
    // 2, and the NUL at 4 is only made a blank.
    if (lines_[line].firstNul == lines_[line].end) lines_[line].firstNul = nul;
    chars_[nul] = ' ';
  }
}

ProgramLine MemoryProgramText::LineAt(size_t index) const {
  if (index >= lines_.size()) return {};
  const Line& line = lines_[index];
  return {text_.data() + line.start, chars_.data() + line.start, line.end - line.start, line.firstNul - line.start,
          static_cast<i32>(line.start), line.loneCr};
}

namespace {

// The reading position is next_ alone, so a mark needs just that index and the two counters. With
// once_ set the lines are delivered a single time until Restart is called.
class LinesThread : public InThread {
 public:
  // A header reader's line counter is the index of the line read last; a body
  // reader's is the number of lines read, the index of the next one.
  LinesThread(std::vector<std::string> lines, std::vector<bool> loneCr, bool once, bool countRead)
      : lines_(std::move(lines)), loneCr_(std::move(loneCr)), once_(once), countRead_(countRead) {}
  void Reset() override {
    // A reader that delivers once ignores a Reset after its first line, or the same bodies would
    // be read again.
    if (once_ && next_ > 0) return;
    Restart();
    column = 0;
  }
  bool HasMore() override { return next_ < lines_.size(); }
  int GetLine(std::string* text) override {
    if (!HasMore()) return 0;
    // Must look at next_ before it advances. Only the first lone CR is reported: flags 0, 1, 1
    // give false, true, false.
    endedByLoneCr_ = !loneCrSeen_ && next_ < loneCr_.size() && loneCr_[next_];
    loneCrSeen_ = loneCrSeen_ || endedByLoneCr_;
    *text = lines_[next_++];
    // After the first line next_ is 1: a body reader shows 1, a header reader 0.
    line = static_cast<u16>(countRead_ ? next_ : next_ - 1);
    column = 0;
    return 1;
  }
  bool EndedByLoneCr() const override { return endedByLoneCr_; }
  void Restart() {
    next_ = 0;
    line = 0;
    loneCrSeen_ = endedByLoneCr_ = false;
  }
  StreamMark TellStream() override { return {this, static_cast<i64>(next_), line, column}; }
  bool SeekStream(const StreamMark& mark) override {
    // A position equal to the line count is valid: it is a mark taken at the end.
    if (mark.stream != this || mark.position < 0 || static_cast<size_t>(mark.position) > lines_.size()) return false;
    next_ = static_cast<size_t>(mark.position);
    line = mark.line;
    column = mark.column;
    return true;
  }

 private:
  std::vector<std::string> lines_;
  std::vector<bool> loneCr_;
  size_t next_ = 0;
  bool once_;
  bool countRead_;
  bool loneCrSeen_ = false;
  bool endedByLoneCr_ = false;
};

}  // namespace

MemoryLibraries::MemoryLibraries()
    : bodies_(std::make_unique<LinesThread>(std::vector<std::string>{}, std::vector<bool>{}, true, true)) {}
MemoryLibraries::~MemoryLibraries() = default;

void MemoryLibraries::AddLibrary(const std::string& path, const std::string& headerText) {
  auto lib = std::make_unique<Library>();
  lib->path = path;
  lib->text = headerText;
  libraries_.push_back(std::move(lib));
}

void MemoryLibraries::SetLinkedBodies(const std::string& text) {
  std::vector<std::string> lines;
  std::vector<bool> loneCr;
  // An empty text is not split, as that would deliver one empty line. The old reader is destroyed
  // below, so a pointer LinkedBodies gave earlier must not be used again.
  if (!text.empty()) lines = SplitSourceLines(text, nullptr, &loneCr);
  bodies_ = std::make_unique<LinesThread>(std::move(lines), std::move(loneCr), true, true);
}

LibraryRef* MemoryLibraries::FindLibrary(const std::string& baseName) {
  // Both sides are cut to their base names, so directory and extension play no part. The entries
  // are held by pointer, so a returned address stays good while the list grows.
  for (auto& lib : libraries_)
    if (strcasecmp(PathBaseName(lib->path).c_str(), PathBaseName(baseName).c_str()) == 0)
      return reinterpret_cast<LibraryRef*>(lib.get());
  return nullptr;
}

u8 MemoryLibraries::LibraryFlags(LibraryRef* library) { return Of(library)->flags; }
void MemoryLibraries::SetLibraryFlags(LibraryRef* library, u8 flags) { Of(library)->flags = flags; }
std::string MemoryLibraries::LibraryPath(LibraryRef* library) { return Of(library)->path; }

std::unique_ptr<InThread> MemoryLibraries::OpenHeaders(LibraryRef* library) {
  std::vector<std::string> lines;
  std::vector<bool> loneCr;
  const std::string& text = Of(library)->text;
  if (!text.empty()) lines = SplitSourceLines(text, nullptr, &loneCr);
  // Drops the empty line that follows a final line end. The flag list keeps its extra entry, which
  // GetLine never reaches.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return std::make_unique<LinesThread>(std::move(lines), std::move(loneCr), false, false);
}

InThread* MemoryLibraries::LinkedBodies() { return bodies_.get(); }

void MemoryLibraries::BeginCompile() {
  for (auto& lib : libraries_) lib->flags = static_cast<u8>(lib->flags & ~kLibraryHeadersUsed);
  // Restart and not Reset, which would do nothing once a body line has been read.
  static_cast<LinesThread*>(bodies_.get())->Restart();
}

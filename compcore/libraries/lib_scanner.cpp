/*
 * Turns the marker comments of a library file into module and description entries that hold byte
 * offsets and line numbers, not text. scanLibraryFile drives one pass: it reads lines from a
 * single source and hands source, line buffer and line counter to helpers that read on to the end
 * of a comment. These three advance together, so a helper that reads a line also counts it.
 * Finished entries move into the lists of the two libraries.
 */
#include "compcore/libraries/lib_scanner.h"

#include <cstring>
#include <memory>

#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_file.h"
#include "resources/message_names.h"
#include "support/source_lines.h"

namespace {

constexpr const char* kDescriptionMarker = "/* START FUNCTION DESCRIPTION";
constexpr const char* kBeginHeaderMarker = "/*** beginheader";
constexpr const char* kEndHeaderMarker = "/*** endheader";
constexpr std::size_t kModuleNameLimit = 32;
constexpr std::size_t kDescriptionNameLimit = 51;

bool IsMarker(const char* line, const char* marker) {
  std::size_t length = std::strlen(marker);
  for (std::size_t i = 0; i < length; ++i) {
    char a = line[i];
    char b = marker[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;  // also stops at the line's end
  }
  return true;
}

const char* SkipBlanks(const char* cursor) {
  while (*cursor == ' ' || *cursor == '\t') ++cursor;
  return cursor;
}

// The run of name characters at the cursor, cut to limit bytes; the cursor
// moves past the whole run.
std::string TakeName(const char*& cursor, std::size_t limit) {
  const char* start = cursor;
  while (IsLibraryNameChar(static_cast<u8>(*cursor))) ++cursor;
  // A name of 40 characters with limit 32 gives its first 32, yet the cursor stands after all 40,
  // so the tail is not taken for another name.
  std::size_t length = static_cast<std::size_t>(cursor - start);
  return std::string(start, length < limit ? length : limit);
}

}  // namespace

bool IsLibraryNameChar(u8 c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool LibraryScanSource::ReadLine(std::string* line) {
  lineStart_ = next_;
  if (next_ >= text_.plain.size()) return false;
  SourceLine found = SourceLineAt(text_.plain, next_);
  line->assign(text_.plain, found.start, found.end - found.start);
  BlankNulBytes(line);
  next_ = found.next;
  return true;
}

void skipToCommentEnd(LibraryScanSource& source, const char*& cursor, std::string& line, int& lineCounter) {
  for (;;) {
    // The search stays within one line, so a '*' ending a line and a '/' opening the next do not
    // close the comment.
    for (; *cursor != '\0'; ++cursor) {
      if (cursor[0] == '*' && cursor[1] == '/') {
        cursor += 2;
        return;
      }
    }
    if (!source.ReadLine(&line)) return;
    ++lineCounter;
    // ReadLine has replaced the buffer the cursor pointed into, so the cursor must be taken anew.
    cursor = line.c_str();
  }
}

void parseHeaderNames(LibraryScanSource& source, std::string& line, const char* cursor, int& lineCounter,
                      KModEntry& module) {
  for (;;) {
    cursor = SkipBlanks(cursor);
    std::string name = TakeName(cursor, kModuleNameLimit);
    if (!name.empty()) module.names.Add(name.c_str());
    cursor = SkipBlanks(cursor);
    if (*cursor == ',') {
      ++cursor;
      continue;
    }
    if (*cursor == '*') {
      if (cursor[1] == '/') return;
      ++cursor;
      continue;
    }
    if (!source.ReadLine(&line)) return;
    ++lineCounter;
    cursor = line.c_str();
  }
}

KModEntry* readDescriptionBlock(LibraryScanSource& source, std::string& line, int& lineCounter,
                                KLibEntry* descriptionLibrary) {
  // Taken before further lines are read, so the body starts just after the marker line; it ends
  // after the whole line that closes the comment.
  u32 start = source.Position();
  line.clear();
  while (source.ReadLine(&line)) {
    ++lineCounter;
    if (!line.empty()) break;
  }
  const char* cursor = line.c_str();
  std::string name = TakeName(cursor, kDescriptionNameLimit);
  skipToCommentEnd(source, cursor, line, lineCounter);
  auto* entry = new KModEntry(descriptionLibrary);
  entry->names.Add(name.c_str());
  entry->bodyStart = static_cast<i32>(start);
  entry->bodyEnd = static_cast<i32>(source.Position());
  return entry;
}

int scanLibraryFile(const std::string& file, KLibEntry* moduleLibrary, KLibEntry* descriptionLibrary) {
  LibraryText text;
  if (!ReadLibraryText(file, &text)) {
    LibStatus(1, kMsgCannotOpenLibrary, file.c_str());
    return 0;
  }
  u32 time = 0;
  LibraryFileStatus(file, &time, nullptr);
  moduleLibrary->modificationTime = time;
  descriptionLibrary->modificationTime = time;

  LibraryScanSource source(text);
  auto fatal = [&](int line, int msgNo) {
    LibDiag().SetDiagnosticFile(file, false);
    LibFatalAt(line, 0, msgNo);
  };
  // The module under construction, owned here until its bodyEnd is known; the early returns free
  // it, while modules already in the list stay there.
  std::unique_ptr<KModEntry> current;
  bool inHeader = false;
  int lineCounter = 0;
  std::string line;
  while (source.ReadLine(&line)) {
    // Kept now because the helpers below may read more lines, which moves LineStart().
    i32 lineStart = static_cast<i32>(source.LineStart());
    if (IsMarker(line.c_str(), kDescriptionMarker)) {
      descriptionLibrary->modules.Put(readDescriptionBlock(source, line, lineCounter, descriptionLibrary));
    } else if (IsMarker(line.c_str(), kBeginHeaderMarker)) {
      if (inHeader) {
        fatal(lineCounter + 1, kMsgBeginHeaderInHeader);
        return 0;
      }
      if (current) {
        // A body runs up to the next beginheader line: with endheader at offset 120 and the next
        // beginheader at 300, it covers bytes 120 to 299. Description blocks in between do not end
        // it.
        current->bodyEnd = lineStart;
        moduleLibrary->modules.Put(current.release());
      }
      current.reset(new KModEntry(moduleLibrary));
      parseHeaderNames(source, line, line.c_str() + std::strlen(kBeginHeaderMarker), lineCounter, *current);
      // The source now stands after the line that closed the comment, so the header text starts on
      // a fresh line.
      current->headerStart = static_cast<i32>(source.Position());
      current->headerLine = static_cast<i16>(lineCounter);
      inHeader = true;
    } else if (IsMarker(line.c_str(), kEndHeaderMarker)) {
      if (!inHeader) {
        fatal(lineCounter + 1, kMsgEndHeaderOutsideHeader);
        return 0;
      }
      current->bodyStart = lineStart;
      current->headerEnd = lineStart;
      // Stored before skipToCommentEnd, which raises the counter when the endheader comment spans
      // several lines.
      current->bodyLine = static_cast<i16>(lineCounter);
      inHeader = false;
      const char* cursor = line.c_str();
      skipToCommentEnd(source, cursor, line, lineCounter);
    }
    // Counts the line the loop itself read; the helpers counted just their extra ones. During a
    // round the counter is therefore the zero-based number of the last line read, and messages add
    // 1.
    ++lineCounter;
  }
  if (current) {
    if (inHeader) {
      // Reported at the beginheader comment that was left open, not at the end of the file.
      fatal(current->headerLine + 1, kMsgEndOfFileInHeader);
      return 0;
    }
    current->bodyEnd = static_cast<i32>(source.Position());
    moduleLibrary->modules.Put(current.release());
  }
  return 0;
}

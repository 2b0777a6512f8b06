// Ini-format files (project files, watch files, the tips file) with the
// semantics of the Windows profile calls:
//   - section and key names match without regard to ASCII letter case, and
//     blanks around them do not count;
//   - the first matching section, and in it the first matching key, wins;
//   - a value is the text after the first '=' without surrounding blanks,
//     otherwise byte for byte (no quotes removed, no escapes);
//   - a write replaces the first matching key in place, puts a new key after
//     the last key of its section and a new section at the end, so
//     everything else (comments, unknown keys and sections, blank lines, the
//     line ending) stays as it was.
// Lines starting with ';' are comments. Lines end with LF or CR LF; lines that
// are not changed keep their bytes and their ending, and new lines take the
// ending of the file's first line (new files: LF).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

class IniFile {
 public:
  enum class LoadStatus { kLoaded, kMissing, kUnreadable };

  static IniFile Parse(std::string_view text);
  std::string Serialize() const;

  // Reads the file named (a stored path, resolved like one). A missing or
  // unreadable file leaves an empty document: unreadable is also a path that
  // is no regular file (a FIFO, a device, a directory) and a read that failed
  // part way, whose text is never taken.
  LoadStatus Load(std::string_view path);
  // Writes the document over the file named without ever leaving a partly
  // written file; false when the write failed (the old file is then intact).
  // A symbolic link writes the file it points to; a dangling one fails.
  bool Save(std::string_view path) const;

  // True when every line is blank, a comment, a section header or a key
  // line, and no byte is a control byte other than tab: a text file of
  // profile lines, not a binary or a cut one.
  bool HoldsOnlyProfileLines() const;

  bool HasSection(std::string_view section) const;
  // Removes every section of that name, its header and its lines up to the
  // next header; the rest stays as it was.
  void RemoveSection(std::string_view section);
  // The value of the key, or none when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Like GetPrivateProfileString: the value, or def when the key is missing,
  // cut to size - 1 bytes.
  std::string GetText(std::string_view section, std::string_view key, std::string_view def,
                      int size) const;
  // Like GetPrivateProfileInt: see ParseProfileInt.
  i32 GetInt(std::string_view section, std::string_view key, i32 def) const;

  // Sets the key's value. A value is one line: it is cut at its first line break.
  void SetText(std::string_view section, std::string_view key, std::string_view value);
  void SetInt(std::string_view section, std::string_view key, i32 value);

 private:
  struct Span {
    std::size_t header;  // line index of the section's header
    std::size_t end;     // one past its last line
  };
  std::optional<Span> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKeyLine(const Span& span, std::string_view key) const;

  struct Line {
    std::string text;  // without its line ending
    std::string eol;   // "\n", "\r\n", or empty for a last line without one
  };
  void InsertLine(std::size_t at, std::string text);

  std::vector<Line> lines_;
  std::string eol_ = "\n";
};

// The integer value of a profile text: def when the text is empty or blank;
// otherwise the signed integer the text begins with, decimal or hexadecimal
// after "0x" (0 when it begins with no number). Wraps around at 32 bits.
i32 ParseProfileInt(std::string_view text, i32 def);

/*
 * Keeps a profile text as a plain list of lines, each with its own ending, and builds no table of
 * keys. Reads and writes search the lines afresh through FindSection and FindKeyLine, which is why
 * untouched lines serialize byte for byte. SetText then rewrites one line or inserts new ones
 * through InsertLine. Line indices, as in a Span, hold only until lines_ next grows or shrinks.
 * Load and Save pass the stored path through the path resolver first.
 */
#include "platform/ini_file.h"

#include "platform/file_read.h"
#include "platform/path_resolver.h"
#include "platform/safe_file_write.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result points into the caller's text and lives no longer than it; an all-blank text gives an
// empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The name of a section header line, or none.
std::optional<std::string_view> HeaderName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // The first ']' ends the name and what follows is ignored: "[ Main ] x" names "Main". "[]" is a
  // header too, with an empty name.
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// The key and value of a key line, or none for comments, headers and lines
// without '='.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // Only the first '=' splits, so "a=b=c" has the key "a" and the value "b=c".
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Each Line must hold one line of text: a break left inside a value would come back as further
// lines at the next Parse.
std::string_view OneLine(std::string_view value) {
  std::size_t cut = value.find_first_of("\r\n");
  return cut == std::string_view::npos ? value : value.substr(0, cut);
}

}  // namespace

i32 ParseProfileInt(std::string_view text, i32 def) {
  text = Trim(text);
  if (text.empty()) return def;
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" ends as -1.
  u32 value = 0;
  // At least one character must follow the prefix; a bare "0x" takes the decimal branch, which
  // reads the 0 and stops at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (char c : text.substr(2)) {
      u32 digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<u32>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<u32>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<u32>(c - 'A' + 10);
      } else {
        break;
      }
      value = value * 16u + digit;
    }
  } else {
    for (char c : text) {
      if (c < '0' || c > '9') break;
      value = value * 10u + static_cast<u32>(c - '0');
    }
  }
  // Negated while still unsigned, so "-2147483648" reaches the lowest i32 without a signed
  // overflow.
  if (negative) value = 0u - value;
  return static_cast<i32>(value);
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile file;
  std::size_t start = 0;
  // A text that ends in a line break adds no empty last line, since start then equals the size:
  // "a\nb\n" gives two lines, and "a\nb" gives two with no ending on the second.
  while (start < text.size()) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      file.lines_.push_back({std::string(text.substr(start)), ""});
      break;
    }
    std::string_view line = text.substr(start, nl - start);
    // Just the one '\r' directly before the '\n' belongs to the ending; any other stays in the
    // text, so that Serialize gives it back.
    bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.remove_suffix(1);
    file.lines_.push_back({std::string(line), cr ? "\r\n" : "\n"});
    start = nl + 1;
  }
  // A single line without an ending tells nothing about the file's style, so the default stays.
  if (!file.lines_.empty() && !file.lines_[0].eol.empty()) file.eol_ = file.lines_[0].eol;
  return file;
}

std::string IniFile::Serialize() const {
  std::string out;
  for (const Line& line : lines_) out += line.text + line.eol;
  return out;
}

void IniFile::InsertLine(std::size_t at, std::string text) {
  // Only a last line may lack an ending; a line added after it becomes the
  // one that lacks it.
  std::string eol = eol_;
  if (at > 0 && lines_[at - 1].eol.empty()) {
    lines_[at - 1].eol = eol_;
    eol.clear();
  }
  // Lines from this index on move down by one, so a Span found before the call no longer fits.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), std::move(eol)});
}

bool IniFile::HoldsOnlyProfileLines() const {
  for (const Line& line : lines_) {
    // The cast keeps bytes from 0x80 up out of the control range where char is signed; UTF-8 text
    // would be refused otherwise.
    for (char c : line.text)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return false;
    const std::size_t first = line.text.find_first_not_of(" \t");
    if (first == std::string::npos || line.text[first] == ';') continue;
    const bool header = line.text[first] == '[' && line.text.find(']', first) != std::string::npos;
    // A line that opens with '[' but has no ']' fails here even when it holds '=', because
    // ParseKeyLine takes no line starting with '['.
    if (!header && !ParseKeyLine(line.text)) return false;
  }
  return true;
}

IniFile::LoadStatus IniFile::Load(std::string_view path) {
  *this = IniFile();
  // The document was emptied first, so each early return below leaves no lines of an earlier load.
  auto resolved = ResolveExistingPath(path);
  if (!resolved) return LoadStatus::kMissing;
  std::string bytes;
  switch (ReadRegularFile(*resolved, &bytes)) {
    case FileReadStatus::kRead: break;
    // The file can vanish between the lookup and the read; that counts as missing as well.
    case FileReadStatus::kMissing: return LoadStatus::kMissing;
    case FileReadStatus::kNotRegular:
    case FileReadStatus::kFailed:
    case FileReadStatus::kTooLong: return LoadStatus::kUnreadable;
  }
  *this = Parse(bytes);
  return LoadStatus::kLoaded;
}

bool IniFile::Save(std::string_view path) const {
  // Resolving for writing finds an existing file in another letter case, so a save replaces it
  // rather than adding a second file beside it.
  return WriteFileReplacing(ResolvePathForWrite(path), Serialize());
}

std::optional<IniFile::Span> IniFile::FindSection(std::string_view section) const {
  section = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    auto name = HeaderName(lines_[i].text);
    if (!name || !EqualNoCase(*name, section)) continue;
    // The section runs to the next valid header or the end of the file. A line such as "[abc"
    // without ']' does not end it.
    std::size_t end = i + 1;
    while (end < lines_.size() && !HeaderName(lines_[end].text)) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> IniFile::FindKeyLine(const Span& span, std::string_view key) const {
  key = Trim(key);
  for (std::size_t i = span.header + 1; i < span.end; ++i) {
    auto kv = ParseKeyLine(lines_[i].text);
    if (kv && EqualNoCase(kv->key, key)) return i;
  }
  return std::nullopt;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

void IniFile::RemoveSection(std::string_view section) {
  // Every erase shifts the later lines, so the search starts over; each round removes at least the
  // header, which ends the loop.
  while (auto span = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(span->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(span->end));
  }
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  auto span = FindSection(section);
  if (!span) return std::nullopt;
  auto line = FindKeyLine(*span, key);
  if (!line) return std::nullopt;
  // FindKeyLine returns only lines that ParseKeyLine accepts, so there is a value here. It is
  // copied because the view points into lines_.
  return std::string(ParseKeyLine(lines_[*line].text)->value);
}

std::string IniFile::GetText(std::string_view section, std::string_view key, std::string_view def,
                             int size) const {
  std::string value = Find(section, key).value_or(std::string(def));
  // The size counts a closing zero byte, as in the Windows call: 5 leaves at most 4 bytes, and 1
  // or less leaves an empty text. The default is cut the same way.
  std::size_t limit = size > 0 ? static_cast<std::size_t>(size - 1) : 0;
  if (value.size() > limit) value.resize(limit);
  return value;
}

i32 IniFile::GetInt(std::string_view section, std::string_view key, i32 def) const {
  auto value = Find(section, key);
  // A key with a blank value also gives def, while a value such as "abc" gives 0.
  return value ? ParseProfileInt(*value, def) : def;
}

void IniFile::SetText(std::string_view section, std::string_view key, std::string_view value) {
  value = OneLine(value);
  std::string keyLine = std::string(Trim(key)) + "=" + std::string(value);
  auto span = FindSection(section);
  if (!span) {
    std::string header(1, '[');
    header.append(Trim(section)).push_back(']');
    // The header goes in first: if the last line had no ending, InsertLine completes it and leaves
    // the new last line without one.
    InsertLine(lines_.size(), header);
    InsertLine(lines_.size(), keyLine);
    return;
  }
  if (auto line = FindKeyLine(*span, key)) {
    // Copied before the assignment, since the parsed key points into the text being replaced. The
    // file's spelling of the key stays but the blanks go: "Foo = 1" set to 2 becomes "Foo=2".
    std::string spelled(ParseKeyLine(lines_[*line].text)->key);
    lines_[*line].text = spelled + "=" + std::string(value);
    return;
  }
  // Without any key the new line goes right under the header. With the header at 0, a key at 1 and
  // a blank line at 2, it goes in at 2, so the blank line still parts the sections.
  std::size_t at = span->header + 1;
  for (std::size_t i = span->header + 1; i < span->end; ++i) {
    if (ParseKeyLine(lines_[i].text)) at = i + 1;
  }
  InsertLine(at, keyLine);
}

void IniFile::SetInt(std::string_view section, std::string_view key, i32 value) {
  SetText(section, key, std::to_string(value));
}

/*
 * Collects entries, symbols and calls during a compile and turns them into one text at its end.
 * The entry lists own their entries, while the name index, the zero-size list and the pointer to
 * the latest entry only refer to them, so all are cleared together. Calls are credited to
 * whichever entry was made last, so an entry must be added before its calls. Writing builds the
 * sections in a fixed order, replaces the output file and then drops the collection, whether or
 * not the write worked.
 */
#include "image/map_file.h"

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "image/compile_outputs.h"
#include "image/output_folder.h"
#include "platform/safe_file_write.h"
#include "support/number_text.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

bool (*gMapSourcePositionHook)(std::string*, i32*) = nullptr;
bool (*gMapEncryptedFileHook)(const std::string&) = nullptr;
bool (*gMapHasDescriptionHook)(const std::string&) = nullptr;

namespace {

struct MapFileEntry {
  i32 size = 0;
  u8 kind = 0;
  std::string name;
  std::string file;
  i32 line = 0;
  ADDR24 start = 0;
  std::set<std::string> callees;
  bool printed = false;
};

using EntryList = std::vector<std::unique_ptr<MapFileEntry>>;

// The last logical address listed as root: a function at 0xDFFF goes to the root list, one at
// 0xE000 to the xmem list.
constexpr u16 kLastRootLogical = 0xDFFF;

// Entries are held by pointer, so their addresses stay good when a list grows and the plain
// pointers below can refer to them.
EntryList gRootFunctions;
EntryList gXmemFunctions;
EntryList gMacros;
std::unordered_map<std::string, MapFileEntry*> gNameIndex;
// Entries that ended where they started, waiting for the size of the next entry that ends with
// one.
std::vector<MapFileEntry*> gZeroSize;
std::vector<MapSymbol> gSymbols;
MapFileEntry* gRecent = nullptr;
std::string gMapPath;
// Names on the path from the root of the call tree to the entry being written, used to notice
// recursion.
std::vector<std::string> gVisitStack;

std::unique_ptr<MapFileEntry> NewEntry(const std::string& name, ADDR24 start, u8 kind) {
  auto entry = std::make_unique<MapFileEntry>();
  entry->name = name;
  entry->start = start;
  entry->kind = kind;
  std::string file;
  i32 line = 0;
  if (gMapSourcePositionHook != nullptr && gMapSourcePositionHook(&file, &line)) {
    entry->file = file;
    // A function is recorded one line before the current source line; labels and macros keep the
    // line as given.
    entry->line = kind == 1 ? line - 1 : line;
  }
  // From here on AddMapCall adds to this entry, until another is made.
  gRecent = entry.get();
  return entry;
}

// A number's text, held without the heap.
struct NumberText {
  // Enough for any i64 in decimal, which takes at most 20 characters with its sign.
  char text[24];
  std::size_t size = 0;
  // The view points into this object, so it must not be kept longer than the object lives; a
  // temporary lasts to the end of the expression that uses it.
  operator std::string_view() const { return {text, size}; }  // NOLINT: read as the text itself
};

NumberText Decimal(i64 value) {
  NumberText n;
  n.size = static_cast<std::size_t>(std::to_chars(n.text, n.text + sizeof n.text, value).ptr - n.text);
  return n;
}

// Lower-case hex with at least `digits` digits ("%0*x").
NumberText Hex(u32 value, int digits) {
  NumberText n;
  n.size = static_cast<std::size_t>(PutHex(n.text, value, digits) - n.text);
  return n;
}

// The room a line takes besides its names and types: its padded fields and
// numbers.
constexpr std::size_t kLineRoom = 192;

// One line of the map, written in place at the end of the text: room for it
// is made first (kLineRoom and the lengths of the names and types it holds),
// then the text is cut to what was written. Widths are minimums, longer
// values are written whole.
class MapLine {
 public:
  // textRoom must cover the names and types put on the line, as the Put calls check nothing. The
  // other fields need less than kLineRoom: a local symbol's line takes 130 characters with all its
  // padding and 11 characters for each of its three numbers. The text must not be changed by other
  // means while the line lives, since growing it could move it away from end_.
  MapLine(std::string& out, std::size_t textRoom) : out_(out) {
    const std::size_t at = out.size();
    out.resize(at + kLineRoom + textRoom);
    end_ = out.data() + at;
  }
  MapLine(const MapLine&) = delete;
  MapLine& operator=(const MapLine&) = delete;
  // Cuts off the unused room, so a line must be finished before more text is appended. The header
  // lines are temporaries for this reason and end with their statement.
  ~MapLine() { out_.resize(static_cast<std::size_t>(end_ - out_.data())); }

  MapLine& Put(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
    return *this;
  }
  MapLine& Put(char c) {
    *end_++ = c;
    return *this;
  }
  MapLine& Blanks(std::size_t n, char pad = ' ') {
    std::memset(end_, pad, n);
    end_ += n;
    return *this;
  }
  MapLine& PadLeft(std::string_view text, std::size_t width, char pad = ' ') {
    if (text.size() < width) Blanks(width - text.size(), pad);
    return Put(text);
  }
  MapLine& PadRight(std::string_view text, std::size_t width) {
    Put(text);
    return text.size() < width ? Blanks(width - text.size()) : *this;
  }

 private:
  std::string& out_;
  char* end_;
};

// While a map text is made, each file is asked about once (the question
// looks at the file on disk, and a map names a file once for each entry).
std::map<std::string, bool>* gEncryptedAnswers = nullptr;

// The last answer, kept while a map text is made: entries of one file follow
// each other.
const std::pair<const std::string, bool>* gLastAnswer = nullptr;

bool FileIsEncrypted(const std::string& file) {
  if (gMapEncryptedFileHook == nullptr) return false;
  // Outside MapFileText there is no store of answers, so the hook is asked each time.
  if (gEncryptedAnswers == nullptr) return gMapEncryptedFileHook(file);
  if (gLastAnswer != nullptr && gLastAnswer->first == file) return gLastAnswer->second;
  auto it = gEncryptedAnswers->find(file);
  if (it == gEncryptedAnswers->end()) it = gEncryptedAnswers->emplace(file, gMapEncryptedFileHook(file)).first;
  // A std::map does not move its elements on insertion, so this pointer stays good while later
  // files are added.
  gLastAnswer = &*it;
  return it->second;
}

bool Hidden(const std::string& file, const std::string& name) {
  if (!FileIsEncrypted(file)) return false;
  // A name from an encrypted file is still shown when it has a function description. Without the
  // hook for descriptions every name of such a file is hidden.
  return gMapHasDescriptionHook == nullptr || !gMapHasDescriptionHook(name);
}

// Returns a reference to the fixed text or to name itself, so name must outlive the result.
const std::string& ShownName(const std::string& file, const std::string& name) {
  static const std::string kHiddenName = "####";
  return Hidden(file, name) ? kHiddenName : name;
}

void WriteMapAddress(MapLine& line, ADDR24 address) {
  // Drops anything above 24 bits. An address up to 0xFFFF then gets three blanks in place of two
  // bank digits and the colon, which keeps the columns in line.
  address &= 0xFFFFFF;
  if (address > 0xFFFF) {
    line.Put(Hex(Addr24Bank(address), 2)).Put(':');
  } else {
    line.Blanks(3);
  }
  line.Put(Hex(Addr24Logical(address), 4));
}

void WriteFileAndLine(MapLine& line, const std::string& file, i32 number) {
  line.PadRight(MapFileName(file), 31).Put(' ').PadLeft(Decimal(number), 5);
}

void WriteSegment(std::string& out, const char* name, ADDR24 origin, u32 size) {
  MapLine line(out, 0);
  line.PadRight(name, 20).Put(Hex(Addr24Bank(origin), 2)).Put(':').Put(Hex(Addr24Logical(origin), 4)).Blanks(4);
  // Zero-padded to six digits: a size of 0x1a2 is written as 0001a2.
  line.PadLeft(Hex(size, 1), 6, '0').Put('\n');
}

u32 NormalisedPhysical(ADDR24 a) { return Addr24ToPhysical(PhysicalToAddr24(Addr24ToPhysical(a))); }

void WriteSegments(std::string& out, const MapSegments& s) {
  out += "// Compilers view of MMU. Note these values are determined by the origin statements in the BIOS.\n";
  MapLine(out, 0).PadRight("//Segment ", 20).PadRight("Origin", 11).Put("Size\n");
  WriteSegment(out, "Root Code", s.rootCodeStart, s.rootCodeEnd - s.rootCodeStart);
  // Root data is given by its top, with the size counted down from there to the bottom.
  WriteSegment(out, "Root Data", s.rootDataTop, s.rootDataTop - s.rootDataBottom);
  u32 xmemSize = NormalisedPhysical(s.xmemCodeEnd) - NormalisedPhysical(s.xmemCodeStart);
  WriteSegment(out, "Xmem Code", s.xmemCodeStart, xmemSize);
  out += "\n\n\n";
}

void WriteMapEntries(std::string& out, const EntryList& list) {
  for (const auto& e : list) {
    const std::string& name = ShownName(e->file, e->name);
    MapLine line(out, name.size());
    line.Put(' ');
    WriteMapAddress(line, e->start);
    const NumberText size = Decimal(e->size);
    // Labels always show an asterisk, even when SetFunctionEnd gave them a size; functions do so
    // only while their size is zero.
    line.PadLeft(e->kind == 0 || e->size == 0 ? std::string_view("*") : std::string_view(size), 9).Blanks(3);
    line.PadRight(name, 31).Put(' ');
    // Without a source position the line ends after the name column.
    if (!e->file.empty()) WriteFileAndLine(line, e->file, e->line);
    line.Put('\n');
  }
}

void WriteSymbolTail(MapLine& line, const MapSymbol& s, const std::string& name) {
  line.PadLeft(Decimal(s.size), 9).Blanks(3).PadRight(name, 31).Put(' ');
  WriteFileAndLine(line, s.file, s.line);
  line.Blanks(2).PadRight(s.typeText, 16).Put('\n');
}

void WriteSymbolHeader(MapLine& line) {
  line.PadLeft("Size", 9).Blanks(3).PadRight("Symbol", 32).PadRight("File", 29).Put("Line Num  Type\n");
}

// Goes through the symbols twice, so that each table keeps the order in which its symbols were
// added: first those with an address, then the kind 2 ones with a frame offset.
void WriteSymbols(std::string& out) {
  out += "// Global/static data symbol mapping and source reference.\n";
  WriteSymbolHeader(MapLine(out, 0).PadRight("//  Addr", 8));
  for (const MapSymbol& s : gSymbols) {
    if (s.kind == 2) continue;
    const std::string& name = ShownName(s.file, s.name);
    MapLine line(out, name.size() + s.typeText.size());
    line.Put(' ');
    WriteMapAddress(line, s.address);
    WriteSymbolTail(line, s, name);
  }
  out += '\n';
  out += "// Parameter and local auto symbol mapping and source reference.\n";
  WriteSymbolHeader(MapLine(out, 0).PadRight("//Offset", 8).PadLeft("Rel. to", 8));
  for (const MapSymbol& s : gSymbols) {
    if (s.kind != 2) continue;
    const std::string& name = ShownName(s.file, s.name);
    MapLine line(out, name.size() + s.typeText.size());
    line.Blanks(3).PadLeft(Decimal(s.frameOffset), 5).PadLeft(s.ixRelative ? "IX" : "SP", 8);
    WriteSymbolTail(line, s, name);
  }
  out += "\n\n";
}

void WriteMacros(std::string& out) {
  out += "// Macro listing and source reference.\n";
  MapLine(out, 0).PadRight("//  Name", 35).PadRight("File", 29).Put("Line Num\n");
  for (const auto& e : gMacros) {
    const std::string& name = ShownName(e->file, e->name);
    MapLine line(out, name.size());
    line.Blanks(3).PadRight(name, 31).Put(' ');
    if (!e->file.empty()) WriteFileAndLine(line, e->file, e->line);
    line.Put('\n');
  }
  out += "\n\n";
}

MapFileEntry* Indexed(const std::string& name) {
  auto it = gNameIndex.find(name);
  return it == gNameIndex.end() ? nullptr : it->second;
}

// Writes e indented by three blanks a level, then its callees below it. If main calls f and f
// calls main, the lines are main, f and main->***recurses***, and the descent stops there.
void WriteCallTree(std::string& out, MapFileEntry& e, size_t depth) {
  out.append(3 * depth, ' ');
  out += ShownName(e.file, e.name);
  bool onStack = false;
  // Tested before the printed mark, because an entry on the path is already marked and would
  // otherwise be shown as "see above".
  for (const std::string& n : gVisitStack) onStack = onStack || n == e.name;
  if (onStack) {
    out += "->***recurses***\n";
    return;
  }
  // Only an entry with callees is cut short when met again; one without them has nothing to repeat
  // and is written as a plain name.
  if (e.printed && !e.callees.empty()) {
    out += "->**see above**\n";
    return;
  }
  e.printed = true;
  gVisitStack.push_back(e.name);
  out += '\n';
  // The callees are a set, so each appears once, in name order, however often it is called. Names
  // that have no function or label entry are left out.
  for (const std::string& callee : e.callees) {
    if (MapFileEntry* c = Indexed(callee)) WriteCallTree(out, *c, depth + 1);
  }
  gVisitStack.pop_back();
}

void WriteCallGraph(std::string& out) {
  out += "// Function call graph.\n";
  for (EntryList* list : {&gRootFunctions, &gXmemFunctions})
    for (const auto& e : *list) e->printed = false;
  // With the marks and the path cleared, making the text twice from the same data gives the same
  // tree.
  gVisitStack.clear();
  // The BIOS holds premain, so a program's own map starts at main.
  MapFileEntry* root = Indexed("premain");
  if (root == nullptr) root = Indexed("main");
  if (root != nullptr)
    WriteCallTree(out, *root, 0);
  else
    out += "No call graph information available.\n";
  gVisitStack.clear();
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

void ResetMapSession() {
  ClearMapData();
  gMapPath.clear();
  gMapSourcePositionHook = nullptr;
  gMapEncryptedFileHook = nullptr;
  gMapHasDescriptionHook = nullptr;
}

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/map_file", ResetMapSession);

}  // namespace

void OpenMapFile(const std::string& mainFile, bool bios) {
  ClearMapData();
  // An empty path makes writeMapFile write nothing and still report success.
  gMapPath = mainFile.empty() ? std::string() : MapFileNameFor(NotesPathFor(mainFile, bios));
}

void AddFunctionEntry(const std::string& name, ADDR24 start, u8 kind) {
  std::unique_ptr<MapFileEntry> e = NewEntry(name, start, kind);
  // emplace keeps the first entry of a name. A later one of the same name is listed too, but
  // SetFunctionEnd and the call tree find the first.
  gNameIndex.emplace(name, e.get());
  EntryList& list = Addr24Logical(start) > kLastRootLogical ? gXmemFunctions : gRootFunctions;
  list.push_back(std::move(e));
}

void SetFunctionEnd(const std::string& name, ADDR24 end) {
  MapFileEntry* e = Indexed(name);
  if (e == nullptr) return;
  // Taken between physical addresses, not as a difference of the banked forms.
  e->size = static_cast<i32>(Addr24ToPhysical(end) - Addr24ToPhysical(e->start));
  if (e->size == 0) {
    gZeroSize.push_back(e);
    return;
  }
  // Entries with no length of their own take the size of this one. If a label ends at its own
  // start and the next function is 0x20 bytes long, both get 0x20.
  for (MapFileEntry* waiting : gZeroSize) waiting->size = e->size;
  gZeroSize.clear();
}

void AddMapCall(const std::string& callee) {
  if (gRecent != nullptr) gRecent->callees.insert(callee);
}

// Macros stay out of the name index, so the call tree never reaches them or the calls gathered in
// them.
void AddMacroEntry(const std::string& name) { gMacros.emplace_back(NewEntry(name, 0, 0)); }

void AddMapSymbol(const MapSymbol& symbol) { gSymbols.push_back(symbol); }

std::string MapFileText(const MapSegments& segments) {
  // Declared before the two scoped pointers and so destroyed after them; the globals do not point
  // here once it is gone.
  std::map<std::string, bool> answers;
  ScopedValue<std::map<std::string, bool>*> answering(gEncryptedAnswers, &answers);
  ScopedValue<const std::pair<const std::string, bool>*> lastAnswer(gLastAnswer, nullptr);
  // Room for the headers and a line of each entry and symbol: the text is
  // rarely moved as it grows.
  std::string out;
  out.reserve(2048 + 96 * (gRootFunctions.size() + gXmemFunctions.size() + gMacros.size()) + 128 * gSymbols.size());
  bool encrypted = false;
  for (const MapSymbol& s : gSymbols) encrypted = encrypted || FileIsEncrypted(s.file);
  if (encrypted) out += "Encrypted file symbols will show as \"####\"\n";
  WriteSegments(out, segments);
  out += "// Function mapping and source reference.\n";
  out += "// * The size of labels is indeterminate and so is denoted with an asterisk.\n";
  MapLine(out, 0).PadRight("//  Addr", 8).PadLeft("Size", 9).Blanks(3).PadRight("Function", 32).PadRight("File", 29).Put(
      "Line Num\n");
  WriteMapEntries(out, gRootFunctions);
  WriteMapEntries(out, gXmemFunctions);
  out += "\n\n";
  WriteSymbols(out);
  WriteMacros(out);
  WriteCallGraph(out);
  return out;
}

bool writeMapFile(const MapSegments& segments, std::string* failedFile) {
  // The text is made only when there is a path and the output may be written.
  bool written = gMapPath.empty() || (OutputMayBeWritten(gMapPath) &&
                                      WriteFileReplacing(gMapPath, MapFileText(segments), WriteDurability::kUnsynced));
  // Must come before the path is cleared below.
  if (!written && failedFile != nullptr) *failedFile = gMapPath;
  gMapPath.clear();
  ClearMapData();
  return written;
}

void ClearMapData() {
  gSymbols.clear();
  gRootFunctions.clear();
  gXmemFunctions.clear();
  gMacros.clear();
  // The lists above have just freed their entries, so this pointer, the index and the zero-size
  // list must not survive them.
  gRecent = nullptr;
  gNameIndex.clear();
  gZeroSize.clear();
}

std::string MapFileNameFor(const std::string& source) {
  size_t nameStart = 0;
  for (size_t i = 0; i < source.size(); ++i)
    if (IsSeparator(source[i])) nameStart = i + 1;
  size_t dot = source.rfind('.');
  // A dot before the file name belongs to a folder: a.b/main becomes a.b/main.map, while
  // src/demo.c becomes src/demo.map.
  if (dot == std::string::npos || dot < nameStart) return source + ".map";
  return source.substr(0, dot + 1) + "map";
}

std::string_view MapFileName(std::string_view path) {
  std::string_view tail = path.size() > 31 ? path.substr(path.size() - 31) : path;
  // The separator stays in the result, so src/demo.c is shown as /demo.c. Counting down with i one
  // past the character keeps the unsigned index from passing zero.
  for (size_t i = tail.size(); i > 0; --i)
    if (IsSeparator(tail[i - 1])) return tail.substr(i - 1);
  return tail;
}

const std::string& MapFilePath() { return gMapPath; }

/*
 * Packs the outcome of a BIOS compile into a byte string and unpacks it again, so that a later
 * build can take it instead of compiling. BiosImageKey gathers the step's inputs as tagged fields;
 * EncodeBiosImageEntry writes that key, the library texts and the result behind a magic line and a
 * hash; DecodeBiosImageEntry reads them back in the same order and gives nothing at the first
 * mismatch. TakeBiosImageResult and ApplyBiosImageResult carry the result out of the session's
 * globals and back. Writer and reader share no field table, so tags, order and ranges must change
 * on both sides together.
 */
#include "driver/bios_image_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compcore/input/input_stack.h"
#include "compcore/libraries/index_cache.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_file.h"
#include "compcore/libraries/library_host.h"
#include "compcore/project/comm_settings.h"
#include "compcore/project/project.h"
#include "compcore/project/project_live_options.h"
#include "compcore/project/targetless_board.h"
#include "compcore/symbols/function_records.h"
#include "driver/build_hooks.h"
#include "driver/build_options.h"
#include "driver/compile_entry.h"
#include "driver/compiler_config.h"
#include "codegen/branch_emit.h"
#include "frontend/board_state.h"
#include "image/build_flags.h"
#include "image/download_listing.h"
#include "isa/cpu_kind.h"
#include "platform/cache_folder.h"
#include "platform/file_read.h"
#include "support/file_utils.h"
#include "support/xerr.h"

namespace {

constexpr std::string_view kEntryMagic = "VEK BIOS IMAGE 2\n";

// Key and entry text: each field a tag, its length and its bytes, so that no
// two different sets of fields make the same text.
class Fields {
 public:
  // The length stands before the bytes, so a value may itself hold colons, newlines or zero bytes.
  // Add("cpu", "12") appends "cpu 2:12" and a newline.
  void Add(std::string_view tag, std::string_view bytes) {
    text_.append(tag);
    text_ += ' ';
    text_ += std::to_string(bytes.size());
    text_ += ':';
    text_.append(bytes);
    text_ += '\n';
  }
  // Narrow integers and flags widen to long long here, so they are written as decimal numbers and
  // not as characters.
  void Add(std::string_view tag, long long value) { Add(tag, std::to_string(value)); }
  // The reference is not const so that a finished text can be moved out instead of copied.
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// Reads the fields Fields writes, refusing any that runs past the end.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : rest_(bytes) {}
  // Fields must be asked for in the order they were written. A wrong tag leaves rest_ as it was,
  // but a later failure leaves it partly consumed, so callers give up at the first false. The view
  // handed back points into the entry's bytes and is valid only as long as they are.
  bool Take(std::string_view tag, std::string_view* bytes) {
    if (rest_.size() < tag.size() + 1 || rest_.substr(0, tag.size()) != tag || rest_[tag.size()] != ' ') return false;
    rest_.remove_prefix(tag.size() + 1);
    std::size_t colon = rest_.find(':');
    // At most twelve digits, so length stays below 10^12 and cannot wrap a 64-bit size_t.
    if (colon == std::string_view::npos || colon == 0 || colon > 12) return false;
    std::size_t length = 0;
    for (char c : rest_.substr(0, colon)) {
      if (c < '0' || c > '9') return false;
      length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    rest_.remove_prefix(colon + 1);
    // The extra byte is the closing newline. For "cpu 2:12" and its newline, rest_ is three bytes
    // long here and the newline must be at index 2.
    if (rest_.size() < length + 1 || rest_[length] != '\n') return false;
    *bytes = rest_.substr(0, length);
    rest_.remove_prefix(length + 1);
    return true;
  }
  bool Take(std::string_view tag, long long* value) {
    std::string_view text;
    if (!Take(tag, &text) || text.empty() || text.size() > 20) return false;
    bool negative = text[0] == '-';
    if (negative) text.remove_prefix(1);
    // A lone minus sign has no digits and is no number.
    if (text.empty()) return false;
    long long v = 0;
    for (char c : text) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    *value = negative ? -v : v;
    return true;
  }
  template <typename T>
  bool TakeNumber(std::string_view tag, T* value, long long low, long long high) {
    // The range is checked on the wide value before the cast, so a number that does not fit is
    // refused and not cut: 70000 against 0 to 0xFFFF returns false and leaves *value alone.
    long long v = 0;
    if (!Take(tag, &v) || v < low || v > high) return false;
    *value = static_cast<T>(v);
    return true;
  }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// The compiler's own build: the program file that runs, as it is on disk.
std::string BuildIdentity() {
  char path[4096];
  // readlink writes no terminating zero; one byte is kept free for the one added below.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = 0;
  struct stat info;
  if (::stat(path, &info) != 0) return {};
  // These stand in for the program's contents, which would be slow to read: a compiler rebuilt at
  // the same path normally gets another modification time, and with it another key.
  return std::string(path) + " " + std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
         std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec);
}

// The text a compile of the file reads: an open editor's, or the file's.
std::string SourceText(const std::string& file) {
  std::string text;
  // The leading word keeps the cases apart: the same text from an editor and from the disk gives
  // two different keys.
  if (Hooks().ModifiedEditorText(file, &text)) return "editor " + text;
  if (ReadRegularFile(file, &text) != FileReadStatus::kRead) return "unreadable";
  return "file " + text;
}

std::string WholeFile(std::FILE* file) {
  std::string bytes;
  char buffer[8192];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  return bytes;
}

// The libraries share one tag and go in list order, so a changed order changes the key. A null
// master gives "none", an empty one no field at all.
void AddLibraryIndex(Fields& key, const char* tag, const KLibMaster* master) {
  if (master == nullptr) {
    key.Add(tag, "none");
    return;
  }
  for (const Ta1WayNode<KLibEntry>* node = master->libraries.First(); node != nullptr; node = node->next) {
    std::vector<u8> index = EncodeLibraryIndex(*node->element);
    key.Add(tag, std::string_view(reinterpret_cast<const char*>(index.data()), index.size()));
  }
}

void AddOptions(Fields& key) {
  // The table ends at the row without a target. The values carry no names; their position tells
  // them apart.
  for (const CompilerParamRow* row = gCompilerParamTable; row->target != nullptr; ++row) key.Add("cfg", *row->target);
  const BuildOptions& b = gBuildOptions;
  // The four flags need no spaces between them, being one digit each: the defaults of BuildOptions
  // give "0 0 0 0 0101".
  key.Add("build", std::to_string(b.rootCodeTop) + " " + std::to_string(b.rootDataBottom) + " " +
                       std::to_string(b.xmemCodeTop) + " " + std::to_string(b.xmemDataBottom) + " " +
                       std::to_string(b.layoutChoice) + std::to_string(b.includeTimeStamp) +
                       std::to_string(b.assumeQuendleCpu) + std::to_string(b.zeroPadBinFile));
  key.Add("include bios", gIncludeBiosFlag ? 1 : 0);
  key.Add("no bouncers", gNoBouncers != 0 ? 1 : 0);
  key.Add("live", std::to_string(gInRam) + " " + std::to_string(gRestrictWatch) + " " + std::to_string(gIncludeRst28) +
                      " " + std::to_string(gIncludeBios) + " " + std::to_string(gUseLibFile) + " " +
                      std::to_string(gUseBiosFile) + " " + std::to_string(gEnableBreakpoints) + " " +
                      std::to_string(gEnableAsmSingleStep) + " " + std::to_string(gEnableWatchExpressions) + " " +
                      std::to_string(gMaxBreakpoints) + " " + std::to_string(gMaxWatchExpressions));
  key.Add("bios file", gBiosFilePath);
  key.Add("lib file", gLibFilePath);
  key.Add("baud", std::to_string(gBaudRates.coldLoader) + " " + std::to_string(gBaudRates.pilotBios) + " " +
                      std::to_string(gBaudRates.bios));
  const TargetlessBoard& t = gTargetlessBoard;
  // The description goes last, as it may hold spaces itself, and strnlen keeps the read inside the
  // array when no zero ends it.
  key.Add("board", std::to_string(t.boardType) + " " + std::to_string(t.cpuId) + " " + std::to_string(t.crystalHz) +
                       " " + std::to_string(t.ramKBytes) + " " + std::to_string(t.flashKBytes) + " " +
                       std::string(t.description, strnlen(t.description, sizeof t.description)));
}

void AddBoard(Fields& entry, const BoardInfo& b) {
  entry.Add("board type", b.type);
  entry.Add("board ram", b.ramUnits);
  entry.Add("board flash id", b.flashId);
  entry.Add("board cpu", b.cpuId);
  entry.Add("board divider", b.divider);
  entry.Add("board id block", std::string_view(reinterpret_cast<const char*>(b.idBlock.data()), b.idBlock.size()));
  entry.Add("board id size", b.idBlockSize);
  entry.Add("board id ptr", b.idBlockPtr);
  entry.Add("board flash", b.flashUnits);
}

// The chain stops at the first field that is missing or out of range, with *b already partly
// filled; the caller must drop it then.
bool TakeBoard(FieldReader& in, BoardInfo* b) {
  std::string_view idBlock;
  bool ok = in.TakeNumber("board type", &b->type, 0, 0xFFFF) && in.TakeNumber("board ram", &b->ramUnits, 0, 0xFF) &&
            in.TakeNumber("board flash id", &b->flashId, 0, 0xFFFF) && in.TakeNumber("board cpu", &b->cpuId, 0, 0xFFFF) &&
            in.TakeNumber("board divider", &b->divider, 0, 0xFF) && in.Take("board id block", &idBlock) &&
            idBlock.size() == b->idBlock.size() &&
            in.TakeNumber("board id size", &b->idBlockSize, INT32_MIN, INT32_MAX) &&
            in.TakeNumber("board id ptr", &b->idBlockPtr, INT32_MIN, INT32_MAX) &&
            in.TakeNumber("board flash", &b->flashUnits, 0, 0xFF);
  // The chain above has compared both lengths, so the copy fills the block exactly.
  if (ok) std::memcpy(b->idBlock.data(), idBlock.data(), idBlock.size());
  return ok;
}

// True when the library file still reads as the step read it.
bool SameLibraryText(std::string_view path, std::string_view resolved, std::string_view plain, u32 base) {
  std::string asked(path);
  // The path is resolved anew because the same name may lead to another file by now, even if the
  // file read before is unchanged.
  if (ResolveLibraryPath(asked) != resolved) return false;
  LibraryText now;
  return ReadLibraryText(asked, &now) && now.base == base && now.plain == plain;
}

std::string CheckText(std::string_view bytes) {
  // Sixteen digits and a zero. The padding fixes the width, on which the decoder relies: a hash of
  // 0x2A gives "000000000000002a".
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(CacheKeyHash(bytes)));
  return hex;
}

}  // namespace

// The step's return value is in none of the globals read here, so the caller passes it in.
BiosImageResult TakeBiosImageResult(i16 built) {
  BiosImageResult result;
  result.built = built;
  result.blocks = SavedBiosBlocks();
  result.board = gBoard;
  result.exitRoutine = gExitRoutineAddress;
  result.biosReady = GetBiosReady();
  result.rebuildNeeded = IsRebuildNeeded();
  result.flashReload = gFlashReloadFlag;
  result.inputFileName = gInputState.inputFileName;
  result.programFileFlag = gInputState.programFileFlag;
  return result;
}

// result.built is not put anywhere; the caller has to read it from the result.
void ApplyBiosImageResult(const BiosImageResult& result) {
  RestoreBiosBlocks(result.blocks);
  gBoard = result.board;
  gExitRoutineAddress = result.exitRoutine;
  SetBiosReady(result.biosReady);
  SetRebuildNeeded(result.rebuildNeeded);
  gFlashReloadFlag = result.flashReload;
  // A name too long for the buffer is cut to leave room for the terminating zero.
  std::size_t length = std::min(result.inputFileName.size(), sizeof gInputState.inputFileName - 1);
  std::memcpy(gInputState.inputFileName, result.inputFileName.data(), length);
  gInputState.inputFileName[length] = 0;
  gInputState.programFileFlag = result.programFileFlag;
}

std::string BiosImageKey(const std::string& biosSource, bool projectFromFile) {
  if (gProject && !projectFromFile) return {};
  Fields key;
  std::string build = BuildIdentity();
  if (build.empty()) return {};
  key.Add("build id", build);
  key.Add("cpu", static_cast<int>(gTargetCpuKind));
  key.Add("bios", biosSource);
  key.Add("bios text", SourceText(biosSource));
  key.Add("program dir", LibHost().ProgramDir());
  std::string found;
  std::FILE* directory = SearchOpenFile(LibHost().LibDirFile(), LibHost().ProgramDir(), "", "r", 0, &found);
  if (directory == nullptr) return {};
  std::string directoryText = WholeFile(directory);
  std::fclose(directory);
  key.Add("library directory", found);
  key.Add("library directory text", directoryText);
  // An xErr from either read ends here as an empty key: the caller learns only that the step
  // cannot be kept.
  try {
    // As the step's compile set-up does first: the index and the parameter file.
    if (ReadLibraryDirectory(LibHost().ProgramDir()) != 0) return {};
    ReadCompilerConfigOnce();
  } catch (const xErr&) {
    return {};
  }
  AddLibraryIndex(key, "module index", gModuleMaster);
  AddLibraryIndex(key, "description index", gDescriptionMaster);
  if (gProject) {
    std::string projectText;
    if (ReadRegularFile(gProject->path(), &projectText) != FileReadStatus::kRead) return {};
    key.Add("project", gProject->path());
    key.Add("project text", projectText);
  } else {
    key.Add("project", "none");
  }
  // The options are read from live globals, so this must come after ReadCompilerConfigOnce.
  AddOptions(key);
  // text() returns a reference; without the move the whole key would be copied.
  return std::move(key.text());
}

std::string EncodeBiosImageEntry(const std::string& key, const std::vector<LibraryTextRead>& reads,
                                 const BiosImageResult& result) {
  Fields entry;
  // The key goes first, so that the decoder can refuse an entry for another key before it reads
  // any library.
  entry.Add("key", key);
  // The count tells the reader how many groups of the same four tags follow.
  entry.Add("reads", static_cast<long long>(reads.size()));
  for (const LibraryTextRead& read : reads) {
    entry.Add("path", read.path);
    entry.Add("resolved", read.resolved);
    entry.Add("base", read.text->base);
    entry.Add("text", read.text->plain);
  }
  entry.Add("built", result.built);
  AddBoard(entry, result.board);
  entry.Add("exit", result.exitRoutine);
  entry.Add("ready", result.biosReady);
  entry.Add("rebuild", result.rebuildNeeded);
  entry.Add("flash reload", result.flashReload);
  entry.Add("input file", result.inputFileName);
  entry.Add("program file", result.programFileFlag);
  entry.Add("blocks", static_cast<long long>(result.blocks.size()));
  for (const ListingBlock& block : result.blocks) {
    entry.Add("bank", block.bank);
    entry.Add("logical", block.logical);
    entry.Add("sum", block.sum);
    // The block's count has no field of its own: the length of the data gives it back.
    entry.Add("data", std::string_view(reinterpret_cast<const char*>(block.data), block.count));
  }
  std::string body = std::move(entry.text());
  // The hash covers the body only, not the magic line before it.
  return std::string(kEntryMagic) + CheckText(body) + "\n" + body;
}

std::optional<BiosImageResult> DecodeBiosImageEntry(std::string_view bytes, const std::string& key) {
  // substr shortens itself to what is there, so a file shorter than the magic compares unequal and
  // does not throw.
  if (bytes.substr(0, kEntryMagic.size()) != kEntryMagic) return std::nullopt;
  bytes.remove_prefix(kEntryMagic.size());
  // Sixteen hash digits and their newline.
  if (bytes.size() < 17 || bytes[16] != '\n') return std::nullopt;
  std::string_view check = bytes.substr(0, 16);
  std::string_view body = bytes.substr(17);
  if (CheckText(body) != check) return std::nullopt;

  FieldReader in(body);
  std::string_view storedKey;
  // The file name holds only a hash of the key, which two keys could share, so the whole key is
  // compared.
  if (!in.Take("key", &storedKey) || storedKey != key) return std::nullopt;
  long long reads = 0;
  if (!in.Take("reads", &reads) || reads < 0) return std::nullopt;
  // A count that is too large does no harm to memory: the loop ends at the first field that is not
  // there.
  for (long long i = 0; i < reads; ++i) {
    std::string_view path, resolved, plain;
    u32 base = 0;
    if (!in.Take("path", &path) || !in.Take("resolved", &resolved) || !in.TakeNumber("base", &base, 0, UINT32_MAX) ||
        !in.Take("text", &plain))
      return std::nullopt;
    // One changed library text discards the whole entry.
    if (!SameLibraryText(path, resolved, plain, base)) return std::nullopt;
  }
  BiosImageResult result;
  std::string_view inputFile;
  long long blocks = 0;
  // The bounds follow the width of the members. An input file name must be shorter than the
  // session's buffer, so ApplyBiosImageResult does not have to cut a decoded one.
  if (!in.TakeNumber("built", &result.built, INT16_MIN, INT16_MAX) || !TakeBoard(in, &result.board) ||
      !in.TakeNumber("exit", &result.exitRoutine, 0, 0xFFFF) || !in.TakeNumber("ready", &result.biosReady, 0, 0xFF) ||
      !in.TakeNumber("rebuild", &result.rebuildNeeded, 0, 0xFF) ||
      !in.TakeNumber("flash reload", &result.flashReload, 0, 0xFF) || !in.Take("input file", &inputFile) ||
      inputFile.size() >= sizeof gInputState.inputFileName ||
      !in.TakeNumber("program file", &result.programFileFlag, INT16_MIN, INT16_MAX) || !in.Take("blocks", &blocks) ||
      blocks < 0)
    return std::nullopt;
  result.inputFileName = inputFile;
  for (long long i = 0; i < blocks; ++i) {
    ListingBlock block;
    std::string_view data;
    // The data's size is checked against the block's array before the copy below.
    if (!in.TakeNumber("bank", &block.bank, 0, 0xFFFF) || !in.TakeNumber("logical", &block.logical, 0, 0xFFFF) ||
        !in.TakeNumber("sum", &block.sum, 0, 0xFFFF) || !in.Take("data", &data) || data.size() > sizeof block.data)
      return std::nullopt;
    block.count = static_cast<u16>(data.size());
    std::memcpy(block.data, data.data(), data.size());
    result.blocks.push_back(block);
  }
  // Bytes left over mean that the entry does not have the layout read here.
  if (!in.AtEnd()) return std::nullopt;
  return result;
}

std::string BiosImageEntryName(const std::string& key) { return "bios-" + CheckText(key) + ".entry"; }

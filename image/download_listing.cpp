#include "image/download_listing.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "image/compile_outputs.h"
#include "image/listing_records.h"
#include "image/output_folder.h"

#include "image/build_flags.h"
#include "image/memory_map.h"
#include "platform/file_open_anew.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/byte_runs.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

ListingTrailerValues gListingTrailer;
void (*gWriteTargetMemoryHook)(ADDR24, int, const u8*) = nullptr;
bool (*gReadTargetMemoryHook)(ADDR24, int, u8*) = nullptr;
bool gIncludeBiosFlag = false;

namespace {

constexpr u32 kImageSize = 0x100000;
constexpr u32 kUnit = 128;
constexpr int kChunk = 400;
constexpr u32 kShadowPageSize = 4096;

struct MapUndo {
  u8* byte;
  u8 previous;
};

// A run of shadow bytes within one page as it was before a write: its
// previous bytes lie in gShadowUndoBytes from `bytesAt` on, the previous mark
// words that cover it in gShadowUndoMarks from `marksAt` on; a run that was
// never written before (bytesAt kFreshRun) keeps neither, and one all of
// whose bytes were written before (marksAt kMarksKept: a patch) keeps no
// marks, which the write did not change.
// The places are 32-bit (the undo between two checkpoints holds far less),
// so that an entry is 16 bytes.
constexpr u32 kFreshRun = ~u32{0};
constexpr u32 kMarksKept = ~u32{0};
struct ShadowUndo {
  u32 physical;
  u32 count;
  u32 bytesAt;
  u32 marksAt;
};

std::FILE* gListingFile = nullptr;
// Where the listing's next record goes: kept here, so that a checkpoint needs
// neither a flush nor a seek.
long gListingPosition = 0;
bool gListingOwned = false;
// The records of a listing file the build opened: they stay in memory, and
// their text goes to the file in one write when the listing is finished (or
// closed), so that a restart cuts a vector, and the image files are made from
// the records without reading the text back.
ListingRecords gListingRecords;
std::size_t gRecordCheckpoint = 0;
std::string gListingPath;
// The last finished listing, kept for the image files made from it.
ListingRecords gFinishedRecords;
std::string gFinishedPath;
long gListingCheckpoint = 0;
u8 gWrittenMap[1024];
std::vector<MapUndo> gWrittenMapUndo;
// The shadow holds only the 4 KB pages written to; the others read as 0xFF.
struct ShadowPage {
  ShadowPage() { bytes.fill(0xFF); }
  std::array<u8, kShadowPageSize> bytes;
  std::array<u64, kShadowPageSize / 64> written{};  // a bit a byte

  bool IsWritten(u32 at) const { return (written[at / 64] >> (at % 64) & 1) != 0; }
  // Calls mark(word, mask) for the mark words of [at, at + n), a word at a
  // time; stops early when it returns false. False when it did.
  template <typename Mark>
  static bool ForEachMarkWord(u32 at, u32 n, Mark mark) {
    for (u32 end = at + n; at < end;) {
      u32 bits = std::min(64 - at % 64, end - at);
      u64 mask = bits == 64 ? ~u64{0} : ((u64{1} << bits) - 1) << (at % 64);
      if (!mark(at / 64, mask)) return false;
      at += bits;
    }
    return true;
  }
  // Marks [at, at + n) written.
  void MarkWritten(u32 at, u32 n) {
    ForEachMarkWord(at, n, [this](u32 word, u64 mask) { return (written[word] |= mask, true); });
  }
  // Takes [at, at + n) back to never written.
  void Unwrite(u32 at, u32 n) {
    std::memset(bytes.data() + at, 0xFF, n);
    ForEachMarkWord(at, n, [this](u32 word, u64 mask) { return (written[word] &= ~mask, true); });
  }
  bool NoneWritten(u32 at, u32 n) const {
    return ForEachMarkWord(at, n, [this](u32 word, u64 mask) { return (written[word] & mask) == 0; });
  }
};
std::array<std::unique_ptr<ShadowPage>, kImageSize / kShadowPageSize> gShadow;
std::vector<ShadowUndo> gShadowUndo;
ByteRunVector gShadowUndoBytes;
std::vector<u64> gShadowUndoMarks;

// Where the next entry of an undo store goes.
template <typename Store>
u32 UndoPlace(const Store& store) {
  return static_cast<u32>(store.size());
}

bool ListingWanted() { return (gLoadFlags & (kLoadBoard | kLoadListing)) != 0; }

[[gnu::noinline]] ShadowPage& MakeShadowPage(u32 physical) {
  return *(gShadow[physical / kShadowPageSize] = std::make_unique<ShadowPage>());
}

ShadowPage& ShadowPageOf(u32 physical) {
  ShadowPage* page = gShadow[physical / kShadowPageSize].get();
  return page != nullptr ? *page : MakeShadowPage(physical);
}

const ShadowPage* FindShadowPage(u32 physical) { return gShadow[physical / kShadowPageSize].get(); }

// Writes page by page: a run never leaves its page, and the image's size is
// a whole number of pages, so a run never wraps either.
[[gnu::noinline]] void WriteShadowPages(u32 p, u32 total, const u8* bytes) {
  for (u32 done = 0; done < total;) {
    u32 q = (p + done) % kImageSize;
    ShadowPage& page = ShadowPageOf(q);
    u32 at = q % kShadowPageSize;
    u32 n = std::min(total - done, kShadowPageSize - at);
    // Code is mostly written once: such a run's undo keeps no bytes (the
    // shadow holds 0xFF where nothing was written).
    if (page.NoneWritten(at, n)) {
      gShadowUndo.push_back(ShadowUndo{q, n, kFreshRun, 0});
    } else {
      gShadowUndo.push_back(ShadowUndo{q, n, UndoPlace(gShadowUndoBytes), UndoPlace(gShadowUndoMarks)});
      AppendByteRun(gShadowUndoBytes, page.bytes.data() + at, n);
      // One or two words as a rule: pushed one by one.
      for (u32 word = at / 64; word <= (at + n - 1) / 64; ++word) gShadowUndoMarks.push_back(page.written[word]);
    }
    std::memcpy(page.bytes.data() + at, bytes + done, n);
    page.MarkWritten(at, n);
    done += n;
  }
}

void WriteShadow(ADDR24 address, int count, const u8* bytes) {
  const u32 p = ImagePhysical(address);
  const u32 at = p % kShadowPageSize;
  const u32 n = static_cast<u32>(std::max(count, 0));
  if (n == 0 || at % 64 + n > 64) {
    WriteShadowPages(p, n, bytes);
    return;
  }
  // Most runs lie within one mark word: a statement's code, a patched byte
  // or word. The same undo as above, without the loops.
  ShadowPage& page = ShadowPageOf(p);
  const u64 mask = (~u64{0} >> (64 - n)) << (at % 64);
  u64& word = page.written[at / 64];
  u8* into = page.bytes.data() + at;
  if ((word & mask) == 0) {
    gShadowUndo.push_back(ShadowUndo{p, n, kFreshRun, 0});
  } else if ((word & mask) == mask) {
    gShadowUndo.push_back(ShadowUndo{p, n, UndoPlace(gShadowUndoBytes), kMarksKept});
    AppendByteRun(gShadowUndoBytes, into, n);
  } else {
    gShadowUndo.push_back(ShadowUndo{p, n, UndoPlace(gShadowUndoBytes), UndoPlace(gShadowUndoMarks)});
    AppendByteRun(gShadowUndoBytes, into, n);
    gShadowUndoMarks.push_back(word);
  }
  CopyByteRun(into, bytes, n);
  word |= mask;
}

void ForgetShadowUndo() {
  gShadowUndo.clear();
  gShadowUndoBytes.clear();
  gShadowUndoMarks.clear();
}

// Marks the units of [physical, physical + count) written, noting what each
// changed byte of the map held in *undo when given.
void MarkUnits(u32 physical, u32 count, std::vector<MapUndo>* undo = nullptr) {
  if (count == 0) return;
  u32 first = physical / kUnit;
  u32 last = (physical + count - 1) / kUnit;
  for (u32 u = first; u <= last; ++u) {
    u32 unit = u % (kImageSize / kUnit);
    u8* byte = &gWrittenMap[unit / 8];
    if (undo != nullptr) undo->push_back(MapUndo{byte, *byte});
    *byte = static_cast<u8>(*byte | (1u << (unit % 8)));
  }
}

// Marks the units of the records: records that follow each other in the
// image (code written in order) are marked as one run, and a record inside
// the run so far (a patch of code just written) leaves it whole.
void MarkRecordUnits(const ListingRecords& listing) {
  u32 start = 0;
  u32 length = 0;
  for (const ListingRecords::Record& record : listing.records) {
    const u32 physical = ImagePhysical(MakeAddr24(record.bank, record.logical));
    if (length != 0 && physical == start + length) {
      length += record.count;
      continue;
    }
    if (physical - start < length && record.count <= start + length - physical) continue;
    MarkUnits(start, length);
    start = physical;
    length = record.count;
  }
  MarkUnits(start, length);
}

// One record: kept in memory for a listing the build opened, else written as
// text to the attached stream.
void WriteRecord(ADDR24 address, int n, const u8* bytes) {
  if (gListingFile == nullptr) return;
  if (gListingOwned) {
    gListingRecords.Add(Addr24Bank(address), Addr24Logical(address), bytes, static_cast<u16>(n));
    return;
  }
  std::string text;
  AppendRecordText(text, Addr24Bank(address), Addr24Logical(address), bytes, n);
  std::fwrite(text.data(), 1, text.size(), gListingFile);
  gListingPosition += static_cast<long>(text.size());
}

// The BIOS already in the board goes into the image of a flash build. Only
// bytes actually read from the board are copied: without a board nothing is.
void CopyBiosIntoListing() {
  if (gReadTargetMemoryHook == nullptr) return;
  u32 end = gListingTrailer.startupCodeBase;
  for (u32 a = 0; a < end; a += 32) {
    u8 bytes[32];
    int n = static_cast<int>(std::min<u32>(32, end - a));
    if (!gReadTargetMemoryHook(MakeAddr24(0, a), n, bytes)) return;
    EmitDownloadBytes(static_cast<u16>(n), Addr24InCurrentOrigin(static_cast<u16>(a)), bytes);
  }
}

// Writes an owned listing's text (its records, then the trailer) to its file
// and closes it. False when the file did not take the whole text.
bool CloseOwnedListing(std::string_view trailer) {
  bool written = WriteRecordsText(gListingFile, gListingRecords, trailer);
  if (std::fclose(gListingFile) != 0) written = false;
  gListingFile = nullptr;
  gListingOwned = false;
  return written;
}

void CloseListing() {
  if (gListingFile != nullptr && gListingOwned) CloseOwnedListing("");
  gListingFile = nullptr;
  gListingOwned = false;
  gListingRecords.Clear();
  gRecordCheckpoint = 0;
  gListingPath.clear();
}

}  // namespace

u32 ImagePhysical(ADDR24 address) {
  return (static_cast<u32>(Addr24Bank(address)) * 4096 + Addr24Logical(address)) % kImageSize;
}

void AttachDownloadListing(std::FILE* stream) {
  CloseListing();
  gListingFile = stream;
  gListingPosition = stream != nullptr ? std::ftell(stream) : 0;
  gListingOwned = false;
  gListingCheckpoint = stream != nullptr ? std::ftell(stream) : 0;
}

bool IsDownloadListingOpen() { return gListingFile != nullptr; }

u16 StartDownloadListing(const char* sourceFile, int) {
  if (!ListingWanted()) return 0;
  CloseListing();
  gFinishedRecords.Clear();
  gFinishedPath.clear();
  std::filesystem::path path(OutputPathFor(sourceFile != nullptr ? sourceFile : ""));
  path.replace_extension(kListingExtension);
  std::FILE* f = OutputMayBeWritten(path.string()) ? OpenFileAnew(path.string(), "w+") : nullptr;
  if (f == nullptr) {
    ShowOutputNotWritten(path.string(), kMsgListingNotCreated);
    return 1;
  }
  // The whole text goes out in one write when the listing is finished: the
  // stream needs no buffer of its own.
  std::setvbuf(f, nullptr, _IONBF, 0);
  gListingFile = f;
  gListingPosition = 0;
  gListingOwned = true;
  gListingPath = path.string();
  gListingCheckpoint = 0;
  bool flashToFiles = (gLoadFlags & (kLoadListing | kLoadFlash)) == (kLoadListing | kLoadFlash) &&
                      (gLoadFlags & (kLoadBoard | kLoadDlp)) == 0;
  if (flashToFiles && gIncludeBiosFlag) CopyBiosIntoListing();
  return 0;
}

namespace {

// A run to the board or, a chunk at a time, to the listing.
[[gnu::noinline]] void SendRun(u16 count, ADDR24 address, const u8* bytes) {
  if ((gLoadFlags & (kLoadBoard | kLoadListing)) == kLoadBoard && gCompileKind == CompileKind::kFullBuild) {
    if (gWriteTargetMemoryHook != nullptr) gWriteTargetMemoryHook(address, count, bytes);
    return;
  }
  if (gCompileKind == CompileKind::kWatchBody && (gLoadFlags & (kLoadBoard | kLoadListing)) == (kLoadBoard | kLoadListing) &&
      ImagePhysical(address) / 4096 < gListingTrailer.rome) {
    if (gWriteTargetMemoryHook != nullptr) gWriteTargetMemoryHook(address, count, bytes);
    return;
  }
  int remaining = count;
  const u8* p = bytes;
  while (remaining > 0) {
    int n = std::min(remaining, kChunk);
    if (gCompileKind == CompileKind::kFullBuild && (gLoadFlags & kLoadListing) != 0) {
      // The units an owned listing's records touch are marked when it is
      // finished, from the records a restart left.
      WriteRecord(address, n, p);
      if (!gListingOwned) MarkWrittenUnits(ImagePhysical(address), static_cast<u32>(n));
    } else if (gCompileKind == CompileKind::kFullBuild || gCompileKind == CompileKind::kWatchBody) {
      if (gWriteTargetMemoryHook != nullptr) gWriteTargetMemoryHook(address, n, p);
    }
    remaining -= n;
    p += n;
    if (remaining == 0) break;
    if (Addr24InWindow(address)) {
      address = PhysicalToAddr24(Addr24ToPhysical(address) + kChunk);
    } else {
      address = MakeAddr24(Addr24Bank(address), static_cast<u32>(Addr24Logical(address)) + kChunk);
    }
  }
}

}  // namespace

void EmitDownloadBytes(u16 count, ADDR24 address, const u8* bytes) {
  if (!ListingWanted()) return;
  WriteShadow(address, count, bytes);
  // A full build's own listing takes a run of one chunk as one record: what
  // SendRun does for the common run.
  if (gListingOwned && count - 1u < static_cast<u32>(kChunk) && gCompileKind == CompileKind::kFullBuild &&
      (gLoadFlags & kLoadListing) != 0) {
    gListingRecords.Add(Addr24Bank(address), Addr24Logical(address), bytes, count);
    return;
  }
  SendRun(count, address, bytes);
}

void FinishDownloadListing(int) {
  if (!ListingWanted()) return;
  if (gListingFile == nullptr) return;
  char trailer[160];
  int length = std::snprintf(trailer, sizeof trailer,
                             "*%04Xivec_base\n*%04Xscod_base\n*%04Xroms\n*0000version=vek\n*0000library=vek\n",
                             gListingTrailer.interruptVectorBase, gListingTrailer.startupCodeBase, gListingTrailer.romc);
  if (!gListingOwned) {
    std::fwrite(trailer, 1, static_cast<size_t>(length), gListingFile);
    std::fflush(gListingFile);
    gListingFile = nullptr;
    return;
  }
  MarkRecordUnits(gListingRecords);
  // The image files take the records from memory only when the file holds
  // all of the text; otherwise they read the file, as they would without them.
  if (CloseOwnedListing(std::string_view(trailer, static_cast<std::size_t>(length)))) {
    gFinishedRecords = std::move(gListingRecords);
    gFinishedPath = std::move(gListingPath);
  }
  CloseListing();
}

bool TakeFinishedListing(const std::string& path, ListingRecords* records) {
  if (gFinishedPath.empty() || gFinishedPath != path) return false;
  *records = std::move(gFinishedRecords);
  gFinishedRecords.Clear();
  gFinishedPath.clear();
  return true;
}

u16 GetWrittenUnitSize() { return kUnit; }

void MarkWrittenUnits(u32 physical, u32 count) { MarkUnits(physical, count, &gWrittenMapUndo); }

bool IsBlockWritten(u32 physical, u32 blockSize) {
  u32 unit = (physical / blockSize) % (kImageSize / kUnit);
  return (gWrittenMap[unit / 8] >> (unit % 8) & 1) != 0;
}

u32 CountWrittenUnits() {
  u32 n = 0;
  for (u8 b : gWrittenMap) n += static_cast<u32>(__builtin_popcount(b));
  return n;
}

void ClearWrittenMap() { std::fill(std::begin(gWrittenMap), std::end(gWrittenMap), u8{0}); }

void SaveImageCheckpoint() {
  ForgetShadowUndo();
  if (gListingFile == nullptr) return;
  gListingCheckpoint = gListingPosition;
  gRecordCheckpoint = gListingRecords.records.size();
  gWrittenMapUndo.clear();
}

void RestoreImageCheckpoint() {
  // Newest first: the marks outside a run but in its words are then as they
  // were when the run was written.
  for (auto it = gShadowUndo.rbegin(); it != gShadowUndo.rend(); ++it) {
    ShadowPage& page = ShadowPageOf(it->physical);
    u32 at = it->physical % kShadowPageSize;
    if (it->bytesAt == kFreshRun) {
      page.Unwrite(at, it->count);
      continue;
    }
    std::memcpy(page.bytes.data() + at, gShadowUndoBytes.data() + it->bytesAt, it->count);
    if (it->marksAt == kMarksKept) continue;
    u32 words = (at + it->count - 1) / 64 - at / 64 + 1;
    std::copy_n(gShadowUndoMarks.begin() + static_cast<std::ptrdiff_t>(it->marksAt), words,
                page.written.begin() + at / 64);
  }
  ForgetShadowUndo();
  if (gListingFile == nullptr) return;
  // The text written after the checkpoint is cut off, so that it can never be
  // read back into the image.
  if (gListingOwned) {
    gListingRecords.CutTo(gRecordCheckpoint);
    for (auto it = gWrittenMapUndo.rbegin(); it != gWrittenMapUndo.rend(); ++it) *it->byte = it->previous;
    gWrittenMapUndo.clear();
    return;
  }
  std::fflush(gListingFile);
  if (ftruncate(fileno(gListingFile), gListingCheckpoint) != 0) {
    // A stream that cannot be cut keeps its text; it is overwritten from the
    // checkpoint on.
  }
  std::fseek(gListingFile, gListingCheckpoint, SEEK_SET);
  gListingPosition = gListingCheckpoint;
  for (auto it = gWrittenMapUndo.rbegin(); it != gWrittenMapUndo.rend(); ++it) *it->byte = it->previous;
  gWrittenMapUndo.clear();
}

void ReadShadowImage(ADDR24 address, int count, u8* out) {
  u32 p = ImagePhysical(address);
  for (int i = 0; i < count; ++i) {
    u32 q = (p + static_cast<u32>(i)) % kImageSize;
    const ShadowPage* page = FindShadowPage(q);
    out[i] = page != nullptr ? page->bytes[q % kShadowPageSize] : 0xFF;
  }
}

bool IsShadowByteWritten(ADDR24 address) {
  u32 p = ImagePhysical(address);
  const ShadowPage* page = FindShadowPage(p);
  return page != nullptr && page->IsWritten(p % kShadowPageSize);
}

void ResetDownloadListing() {
  CloseListing();
  gFinishedRecords.Clear();
  gFinishedPath.clear();
  gListingCheckpoint = 0;
  gListingPosition = 0;
  ClearWrittenMap();
  gWrittenMapUndo.clear();
  for (std::unique_ptr<ShadowPage>& page : gShadow) page.reset();
  ForgetShadowUndo();
}

namespace {
void ResetListingSession() {
  ResetDownloadListing();
  gListingTrailer = ListingTrailerValues{};
  gWriteTargetMemoryHook = nullptr;
  gReadTargetMemoryHook = nullptr;
  gIncludeBiosFlag = false;
}
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kImage, StateLife::kCompile, "image/download_listing",
                                                   ClearWrittenMap);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kImage, StateLife::kRun, "image/download_listing",
                                               ResetListingSession);
}  // namespace

/*
 * Takes the image file a build has made to its destination: the board, or a .bin and a HEX file in
 * a targetless compile. DownloadProgram reads the BDL file whole and walks it in 128-byte blocks,
 * passing on those the written map marks; over TCP the walk only counts, and one file transfer
 * follows. A board download needs a host set beforehand. The targetless image is shared state that
 * must be opened, written and closed in that order, since writes to a closed image are dropped.
 */
#include "driver/program_download.h"

#include <cstdio>
#include <vector>

#include "codegen/compile_modes.h"
#include "driver/build_options.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/status_line.h"
#include "compcore/project/project_live_options.h"
#include "image/compile_outputs.h"
#include "image/download_listing.h"
#include "image/image_files.h"
#include "image/origins.h"
#include "platform/file_read.h"
#include "platform/safe_file_write.h"
#include "resources/message_names.h"
#include "support/app_state.h"
#include "support/error_box.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"
#include "support/xerr.h"

bool gFlashEraseNeeded = false;
u32 gBiosImageEnd = 0;

namespace {

constexpr u32 kBlockSize = 128;
constexpr u32 kBoardOffset = 0x80000;
constexpr int kDownloadStatusMode = 4;
constexpr i32 kEraseTimeoutMs = 10000;

DownloadHost* gDownloadHost = nullptr;

// The targetless image, kept in memory and written whole when it is closed:
// bytes never written stay 0xFF, as in the other image files.
struct TargetlessImage {
  bool open = false;
  std::string path;
  std::vector<u8> bytes;
};
TargetlessImage gTargetless;

// An image still open is discarded here, not written to disk.
void ResetDownload() {
  gDownloadHost = nullptr;
  gFlashEraseNeeded = false;
  gBiosImageEnd = 0;
  gTargetless = TargetlessImage{};
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/program_download",
                                            ResetDownload);

// A regular file's bytes; false for anything else and for a read that fails.
bool ReadWholeFile(const std::string& path, std::string* out) {
  return ReadRegularFile(path, out) == FileReadStatus::kRead;
}

// The flash erase with its own retry count and time-out, both put back.
bool EraseFlash(DownloadHost& host, u32 programEnd) {
  i16 retries = host.Retries();
  i32 timeout = host.TimeoutMs();
  host.SetRetries(0);
  host.SetTimeoutMs(kEraseTimeoutMs);
  StatusLine(0, "%s", "Erasing flash...");
  // The end address is shifted by the board offset: a program ending at 0x6000 gives 0x86000. The
  // host answers true for a failure, hence the inversion on return.
  bool failed = host.SendEraseFlash(programEnd + kBoardOffset);
  host.SetRetries(retries);
  host.SetTimeoutMs(timeout);
  return !failed;
}

// The targetless compile's HEX file, made from its binary image.
void WriteTargetlessHex(const std::string& source) {
  // The .bin is read back from disk, so the image must be closed first; if it cannot be read, no
  // HEX file is made.
  std::string bytes;
  if (!ReadWholeFile(MakeImageFileName(source, "bin"), &bytes)) return;
  std::vector<u8> image(bytes.begin(), bytes.end());
  WriteHexFile(MakeImageFileName(source, "HEX"), image, WriteDurability::kUnsynced);
}

}  // namespace

void SetDownloadHost(DownloadHost* host) { gDownloadHost = host; }
DownloadHost* GetDownloadHost() { return gDownloadHost; }

bool OpenTargetlessImage(const std::string& source) {
  // An image left open by an earlier call is written out first, before its path and bytes are
  // replaced.
  CloseTargetlessImage();
  std::string path = MakeImageFileName(source, "bin");
  // Neither the image nor the HEX file made from it at the end may be refused.
  for (const std::string& output : {path, MakeImageFileName(source, "HEX")}) {
    if (!OutputMayBeWritten(output)) {
      ShowOutputNotWritten(output, kMsgOutputFileNotWritten);
      return false;
    }
  }
  // The file must be creatable; it is written whole when it is closed.
  std::FILE* probe = std::fopen(path.c_str(), "ab");
  if (probe == nullptr) {
    ReportErrorHere(kMsgCannotCreateFile, path.c_str());
    return false;
  }
  std::fclose(probe);
  // Set before the BIOS blocks go in, because WriteTargetlessImage ignores calls while this is
  // false.
  gTargetless.open = true;
  gTargetless.path = path;
  gTargetless.bytes.clear();
  if (gIncludeBiosFlag) {
    for (const ListingBlock& block : SavedBiosBlocks())
      WriteTargetlessImage(block.count, BlockPhysical(block), block.data);
  }
  return true;
}

void WriteTargetlessImage(u32 count, u32 offset, const u8* bytes) {
  if (!gTargetless.open) return;
  // Growth fills the gap: with 0x100 bytes held, 128 bytes at 0x200 give a size of 0x280 and 0xFF
  // from 0x100 to 0x1FF. Blocks may come in any order, and a later one overwrites an earlier one.
  if (gTargetless.bytes.size() < offset + count) gTargetless.bytes.resize(offset + count, 0xFF);
  std::copy(bytes, bytes + count, gTargetless.bytes.begin() + offset);
}

void CloseTargetlessImage() {
  if (!gTargetless.open) return;
  std::string_view bytes(reinterpret_cast<const char*>(gTargetless.bytes.data()), gTargetless.bytes.size());
  WriteFileReplacing(gTargetless.path, bytes, WriteDurability::kUnsynced);
  gTargetless = TargetlessImage{};
}

bool DownloadProgram(const std::string& source, u16 baseKB) {
  bool targetless = gTargetlessCompile != 0;
  DownloadHost* host = gDownloadHost;
  if (!targetless && host == nullptr) VEK_THROW(xInternal);
  bool tcp = !targetless && host->UsesTcp();
  bool biosCode = gBiosCodeMode != 0;

  // In BIOS code mode a needed flash erase or a TCP link ends the step here: nothing is sent and
  // the written map is kept.
  if ((gFlashEraseNeeded || tcp) && biosCode) {
    if (!gCompilingBios) ShowNumberedInfoBox(kMsgImageFilesWritten);
    return true;
  }
  std::string image;
  if (!ReadWholeFile(MakeImageFileName(source, "BDL"), &image)) return true;

  bool resetPending = biosCode;
  u32 programEnd = Addr24ToPhysical(HighestCodeAddress());
  if (!targetless && gFlashEraseNeeded) {
    if (!EraseFlash(*host, programEnd)) {
      ShowErrorBox(LoadResString(kMsgFlashEraseFailed));
      return false;
    }
    resetPending = true;
  }

  u32 position = (static_cast<u32>(baseKB) * 1024) & ~1023u;
  // In BIOS code mode outside RAM the blocks start at the board offset too; the walk below drops
  // it to 0 once it is past the BIOS.
  u32 targetOffset = (gFlashEraseNeeded || tcp || (biosCode && gInRam == 0)) ? kBoardOffset : 0;
  u32 total = CountWrittenUnits() * kBlockSize;
  u32 sent = 0;
  gStatusMode = kDownloadStatusMode;

  bool imageOpen = true;
  if (targetless && !biosCode && !OpenTargetlessImage(source)) imageOpen = false;
  if (!targetless) host->SetProgressCaption(LoadResString(gInRam ? kMsgLoadingToRam : kMsgLoadingToFlash));

  for (u32 at = 0; imageOpen && at < image.size(); at += kBlockSize) {
    u32 count = std::min<u32>(kBlockSize, static_cast<u32>(image.size()) - at);
    const u8* block = reinterpret_cast<const u8*>(image.data()) + at;
    if (!targetless) host->PumpProgress();
    if (IsBlockWritten(position, kBlockSize)) {
      // The first written block past the BIOS settles the pending reset. On a serial link without
      // an erase, the board is restarted and the rest goes to unshifted addresses. Over TCP only
      // the flag is cleared, which the transfer after the loop depends on.
      if (position > gBiosImageEnd && resetPending) {
        resetPending = false;
        if (!tcp && !targetless) {
          if (gFlashEraseNeeded) {
            targetOffset = kBoardOffset;
          } else {
            host->ResetTarget();
            targetOffset = 0;
          }
        }
      }
      if (!targetless) {
        sent += kBlockSize;
        StatusLine(0, "%lu/%lu", static_cast<unsigned long>(sent), static_cast<unsigned long>(total));
      }
      if (targetless && !biosCode) {
        // The last block is trimmed to the code's end: at 0x2780 with programEnd 0x27C0, cut is
        // 64. Testing position first keeps the unsigned subtraction from wrapping.
        u32 cut = position >= programEnd ? 0 : std::min(count, programEnd - position);
        // Without padding the file offset counts from gImageLowAddress: if that is 0x4000, the
        // block at 0x4080 lands at offset 0x80.
        u32 offset = gBuildOptions.zeroPadBinFile ? position : position - gImageLowAddress;
        if (cut > 0) WriteTargetlessImage(cut, offset, block);
      }
      if (!targetless && !tcp) host->WriteTargetMemory(targetOffset + position, static_cast<int>(count), block);
    }
    position += count;
  }

  // The reset is still owed when the walk met no written block past the BIOS.
  if (!targetless && biosCode && !gFlashEraseNeeded && !tcp && resetPending) {
    host->ResetTarget();
  } else if ((gFlashEraseNeeded || tcp) && !targetless && !resetPending) {
    if (tcp) {
      i16 retries = host->Retries();
      host->SetRetries(0);
      StatusLine(0, "Sending Program: %lu/%lu", static_cast<unsigned long>(sent), static_cast<unsigned long>(total));
      host->DownloadFileToTarget(MakeImageFileName(source, "BDL"), 0, targetOffset, position,
                                 [](u32 offset, u32 size) { return IsBlockWritten(offset, size); }, kBlockSize);
      host->SetRetries(retries);
    }
    host->ResetTarget();
  }

  if (targetless && !biosCode) {
    // An image file that was refused is no success.
    if (!imageOpen) return false;
    CloseTargetlessImage();
    WriteTargetlessHex(source);
    ShowNumberedInfoBox(kMsgImageFilesWritten);
  }
  // Cleared last, as the TCP transfer tests the same map as the walk.
  ClearWrittenMap();
  return true;
}

// After a build for the board: the program image sent to the board block by
// block (or as one file transfer over TCP), with the flash erase and the
// resets the board expects; in a targetless compile the same walk writes the
// blocks into the source's ".bin" file and a HEX file is made from it.
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

// What the download needs of the board link and of the progress box.
class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  virtual bool UsesTcp() const = 0;
  virtual i16 Retries() const = 0;
  virtual void SetRetries(i16 retries) = 0;
  virtual i32 TimeoutMs() const = 0;
  virtual void SetTimeoutMs(i32 ms) = 0;
  // True when the erase failed.
  virtual bool SendEraseFlash(u32 endAddress) = 0;
  virtual void WriteTargetMemory(u32 physical, int count, const u8* bytes) = 0;
  // The whole file as one transfer: every unit for which isWritten(fileOffset,
  // unitSize) holds, at targetOffset + fileOffset, up to end.
  virtual void DownloadFileToTarget(const std::string& file, u32 startOffset, u32 targetOffset, u32 end,
                                    const std::function<bool(u32, u32)>& isWritten, u32 unitSize) = 0;
  virtual void ResetTarget() = 0;
  // Lets the progress box's Cancel button end the build (by an exception).
  virtual void PumpProgress() = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
};

void SetDownloadHost(DownloadHost* host);
DownloadHost* GetDownloadHost();

// The board's flash must be erased before it is written.
extern bool gFlashEraseNeeded;
// The physical address where the BIOS image ends.
extern u32 gBiosImageEnd;

// The download step of a build for the board (load flag 0x20). baseKB: the
// image base the image files were made with. False when the build must fail
// (the board did not erase its flash).
bool DownloadProgram(const std::string& source, u16 baseKB);

// The targetless image: source's name with the extension "bin", opened for
// writing (with the saved BIOS blocks first when the BIOS is included).
bool OpenTargetlessImage(const std::string& source);
void WriteTargetlessImage(u32 count, u32 offset, const u8* bytes);
void CloseTargetlessImage();

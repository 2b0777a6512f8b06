// The build's download step answered over the board link: blocks written one
// request at a time (serial) or the image sent as one file transfer (TCP),
// the flash erase, and the reset that starts the board's BIOS again.
#pragma once

#include <map>
#include <span>

#include "driver/program_download.h"
#include "link/target_comm.h"

// The start modes of the reset after a download.
inline constexpr u8 kStartFromRam = 1;
inline constexpr u8 kStartFromFlash = 2;

class LinkDownloadHost : public DownloadHost {
 public:
  // startMode: where the board restarts; biosBaud: the rate the BIOS speaks.
  LinkDownloadHost(TargetComm& comm, u8 startMode, u32 biosBaud)
      : comm_(comm), startMode_(startMode), biosBaud_(biosBaud) {}

  bool UsesTcp() const override { return comm_.Link().Settings().useTcp; }
  i16 Retries() const override;
  void SetRetries(i16 retries) override;
  i32 TimeoutMs() const override;
  void SetTimeoutMs(i32 ms) override;
  bool SendEraseFlash(u32 endAddress) override { return comm_.SendEraseFlash(endAddress); }
  void WriteTargetMemory(u32 physical, int count, const u8* bytes) override;
  void DownloadFileToTarget(const std::string& file, u32 startOffset, u32 targetOffset, u32 end,
                            const std::function<bool(u32, u32)>& isWritten, u32 unitSize) override;
  void ResetTarget() override;
  void PumpProgress() override;
  void SetProgressCaption(const std::string& caption) override;

  // Set by each reset: the board runs its BIOS afresh.
  bool TargetWasReset() const { return wasReset_; }
  // Reads back every block written since the last check (each reset checks
  // first) and fails with xLinkFailure naming the first block the board holds
  // otherwise: an image is started only as it was written.
  void VerifyWritten();

 private:
  void NoteWritten(u32 physical, std::span<const u8> bytes);

  TargetComm& comm_;
  u8 startMode_;
  u32 biosBaud_;
  bool wasReset_ = false;
  // What the board must hold since the last check, by physical address (a
  // block written again holds its last bytes).
  std::map<u32, u8> written_;
};

#include "link/link_download_host.h"

#include <chrono>
#include <span>
#include <thread>

#include "link/connection.h"
#include "platform/ui_facade.h"

namespace {

// The board needs this long after the last write before it takes the reset.
constexpr int kResetPauseMs = 55;

}  // namespace

i16 LinkDownloadHost::Retries() const {
  const Connection* c = comm_.Link().Current();
  return static_cast<i16>(c != nullptr ? c->Retries() : 0);
}

void LinkDownloadHost::SetRetries(i16 retries) {
  if (Connection* c = comm_.Link().Current()) c->SetRetries(retries);
}

i32 LinkDownloadHost::TimeoutMs() const {
  const Connection* c = comm_.Link().Current();
  return c != nullptr ? c->Timeout() : 0;
}

void LinkDownloadHost::SetTimeoutMs(i32 ms) {
  if (Connection* c = comm_.Link().Current()) c->SetTimeout(ms);
}

void LinkDownloadHost::WriteTargetMemory(u32 physical, int count, const u8* bytes) {
  comm_.WriteTargetMemory(physical, std::span<const u8>(bytes, static_cast<size_t>(count)));
}

void LinkDownloadHost::DownloadFileToTarget(const std::string& file, u32 startOffset, u32 targetOffset, u32 end,
                                            const std::function<bool(u32, u32)>& isWritten, u32 unitSize) {
  comm_.DownloadFileToTarget(
      file, startOffset, targetOffset, end, [&](u32 offset) { return !isWritten || isWritten(offset, unitSize); }, 0);
}

void LinkDownloadHost::ResetTarget() {
  std::this_thread::sleep_for(std::chrono::milliseconds(kResetPauseMs));
  comm_.SendStartMode(startMode_);
  LinkSettings settings = comm_.Link().Settings();
  settings.serial.baud = biosBaud_;
  if (settings.useTcp) comm_.SendBaudValue(biosBaud_);
  comm_.OpenTargetLink(settings, LinkMode::kFramed);
  wasReset_ = true;
}

void LinkDownloadHost::PumpProgress() {
  LinkHost& host = comm_.Link().Host();
  host.Pump(host.NowMs());
}

void LinkDownloadHost::SetProgressCaption(const std::string& caption) {
  if (Ui().ProgressBoxShown()) Ui().AppendProgressLine(caption);
}

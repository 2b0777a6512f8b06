/*
 * Carries out the download step's requests through comm_ and remembers what the board should now
 * hold. Both ways of writing record their bytes in written_ by physical address. ResetTarget reads
 * those bytes back before it restarts the board, then reopens the link at the BIOS rate. A
 * difference throws, so the start mode is not sent for an image that reads back wrong.
 */
#include "link/link_download_host.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <span>
#include <thread>

#include "link/connection.h"
#include "link/link_failure.h"
#include "link/packets.h"
#include "platform/file_read.h"
#include "resources/message_names.h"
#include "platform/ui_facade.h"

namespace {

// The board needs this long after the last write before it takes the reset.
constexpr int kResetPauseMs = 55;

}  // namespace

i16 LinkDownloadHost::Retries() const {
  const Connection* c = comm_.Link().Current();
  // Without a connection the getters answer 0 and the setters do nothing.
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

void LinkDownloadHost::NoteWritten(u32 physical, std::span<const u8> bytes) {
  for (const u8 byte : bytes) written_[physical++] = byte;
}

void LinkDownloadHost::WriteTargetMemory(u32 physical, int count, const u8* bytes) {
  const std::span<const u8> data(bytes, static_cast<size_t>(count));
  comm_.WriteTargetMemory(physical, data);
  // Noted only after the write call returns; if it throws, these bytes are not expected on the
  // board.
  NoteWritten(physical, data);
}

void LinkDownloadHost::DownloadFileToTarget(const std::string& file, u32 startOffset, u32 targetOffset, u32 end,
                                            const std::function<bool(u32, u32)>& isWritten, u32 unitSize) {
  std::string bytes;
  const bool readable = ReadRegularFile(file, &bytes) == FileReadStatus::kRead;
  std::vector<u32> sent;
  comm_.DownloadFileToTarget(
      file, startOffset, targetOffset, end,
      [&](u32 offset) {
        // An empty isWritten accepts every offset. The accepted offsets are kept, so that only
        // blocks chosen for sending are checked later.
        if (isWritten && !isWritten(offset, unitSize)) return false;
        sent.push_back(offset);
        return true;
      },
      0);
  // (The transfer fails on a file it cannot read.)
  for (const u32 offset : sent) {
    if (!readable || offset >= bytes.size()) continue;
    // The last block is cut at end or at the end of the file, whichever comes first: with 100
    // bytes left in the file and 300 before end, at most 100 are noted.
    const std::size_t count = std::min<std::size_t>({kMaxMemoryReadCount, end - offset, bytes.size() - offset});
    NoteWritten(targetOffset + offset,
                std::span<const u8>(reinterpret_cast<const u8*>(bytes.data()) + offset, count));
  }
}

void LinkDownloadHost::VerifyWritten() {
  std::map<u32, u8> expected;
  // The swap empties written_ before any read, so a failed check is not repeated by the next one.
  expected.swap(written_);
  std::vector<u8> want;
  std::vector<u8> board;
  // Runs of consecutive addresses, read back in pieces of at most one read.
  for (auto at = expected.begin(); at != expected.end();) {
    const u32 start = at->first;
    want.clear();
    // A gap in the addresses or a full read ends the run. Bytes at 100, 101, 102 and 200 give one
    // read of three bytes and one of a single byte.
    while (at != expected.end() && at->first == start + want.size() && want.size() < kMaxMemoryReadCount) {
      want.push_back(at->second);
      ++at;
    }
    board.assign(want.size(), 0);
    comm_.ReadTargetMemory(start, board);
    const auto differs = std::mismatch(want.begin(), want.end(), board.begin());
    if (differs.first == want.end()) continue;
    char detail[96];
    std::snprintf(detail, sizeof detail, "%zu bytes written at %05X read back different from %05X on", want.size(),
                  start, start + static_cast<u32>(differs.first - want.begin()));
    throw xLinkFailure(kMsgImageReadsBackDifferent, detail, "link\\link_download_host", __LINE__);
  }
}

void LinkDownloadHost::ResetTarget() {
  VerifyWritten();
  std::this_thread::sleep_for(std::chrono::milliseconds(kResetPauseMs));
  comm_.SendStartMode(startMode_);
  LinkSettings settings = comm_.Link().Settings();
  // This is a copy of the settings. Over TCP the rate must also be sent to the board as a value,
  // before the link is reopened.
  settings.serial.baud = biosBaud_;
  if (settings.useTcp) comm_.SendBaudValue(biosBaud_);
  comm_.OpenTargetLink(settings, LinkMode::kFramed);
  wasReset_ = true;
}

void LinkDownloadHost::PumpProgress() {
  LinkHost& host = comm_.Link().Host();
  // The deadline is the present moment, so due tasks can run without waiting for later ones.
  host.Pump(host.NowMs());
}

void LinkDownloadHost::SetProgressCaption(const std::string& caption) {
  if (Ui().ProgressBoxShown()) Ui().AppendProgressLine(caption);
}

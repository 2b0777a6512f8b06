/*
 * Turns the text of a TCP target into connection settings, and prepares a board load by
 * translating each setup outcome into an exit status with a message on standard error. The two
 * paths are independent of each other. Failures of the pass-phrase file and of overlong input go
 * through shared reporters, so they read the same wherever they arise.
 */
#include "tools/vekstage/stage_load.h"

#include <charconv>
#include <cstdio>

#include "platform/ui_facade.h"
#include "tools/vekstage/stage_command.h"

namespace {
constexpr u16 kDefaultBoardTcpPort = 4244;
constexpr char kPassPhraseHint[] = "give the board's pass phrase as the first line of a file with --pass-phrase-file FILE";
}  // namespace

// Splits text into host and digits first, then checks the digits as a port. On false, tcp may
// already hold the new address and the default port, so a caller must not use it.
bool ParseTcpTarget(const std::string& text, TcpSettings* tcp) {
  // HOST, HOST:PORT, an IPv6 address alone, or [IPV6]:PORT.
  std::string host = text;
  std::string digits;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos) return false;
    // For "[::1]:80" the bracket closes at index 4, so host becomes "::1", rest ":80" and digits
    // "80".
    host = text.substr(1, close - 1);
    const std::string rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return false;
      digits = rest.substr(1);
      if (digits.empty()) return false;
    }
  } else if (const std::size_t colon = text.find(':'); colon != std::string::npos && text.rfind(':') == colon) {
    // Only a single colon separates a port here. An address such as "::1" has more than one and
    // stays whole as the host.
    host = text.substr(0, colon);
    digits = text.substr(colon + 1);
    if (digits.empty()) return false;
  }
  tcp->address = host;
  tcp->port = kDefaultBoardTcpPort;
  if (!digits.empty()) {
    unsigned long port = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port, 10);
    // The end check refuses trailing text such as "80x", and the range check refuses 0 and 65536
    // before the narrowing to u16 could wrap them.
    if (ec != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) return false;
    tcp->port = static_cast<u16>(port);
  }
  tcp->passPhraseHint = kPassPhraseHint;
  // An empty host, as in ":80" or "[]", is refused here.
  return !tcp->address.empty();
}

int ReportPassPhraseFile(const std::string& path, PassPhraseFile status) {
  if (status == PassPhraseFile::kBlank) {
    std::fprintf(stderr, "vekstage: %s: the pass phrase is empty: its first line must hold it\n", path.c_str());
  } else {
    std::fprintf(stderr, "vekstage: %s: cannot read: not a readable file\n", path.c_str());
  }
  return kStageNoInput;
}

int PrepareStageLoad(const char* command, BoardLoadSetup& setup, const std::optional<std::string>& passFile,
                     const std::optional<std::string>& coldLoader, const std::optional<std::string>& pilotBios,
                     ProgramLoadSettings* settings) {
  switch (setup.Prepare(passFile, coldLoader, pilotBios, settings)) {
    case BoardLoadSetupStatus::kReady:
      return kStageOk;
    case BoardLoadSetupStatus::kPassPhraseUnreadable:
      // Dereferencing passFile relies on Prepare giving the two pass-phrase statuses only when a
      // file was named.
      return ReportPassPhraseFile(*passFile, PassPhraseFile::kUnreadable);
    case BoardLoadSetupStatus::kPassPhraseBlank:
      return ReportPassPhraseFile(*passFile, PassPhraseFile::kBlank);
    case BoardLoadSetupStatus::kProjectFileMissing:
      // Overlong input is looked at first, because it explains the missing file better than the
      // recorded boxes do.
      if (const std::optional<OverlongInput>& overlong = setup.environment().overlongInput())
        return ReportStageInputTooLong(overlong->path, {overlong->bound.bytes, overlong->bound.what});
      // Nothing is compiled and the board is not asked: the box names the
      // file, as a compile's boxes are shown.
      for (const RecordingUi::Box& box : setup.environment().ui().boxes) std::fprintf(stderr, "-- %s\n", box.text.c_str());
      return kStageFailed;
    case BoardLoadSetupStatus::kNoScratchFolder:
      // Leaves the switch for the scratch folder message below, the one outcome that ends there.
      break;
  }
  std::fprintf(stderr, "vekstage %s: cannot make a scratch folder\n", command);
  return kStageNoInput;
}

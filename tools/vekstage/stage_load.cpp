#include "tools/vekstage/stage_load.h"

#include <charconv>
#include <cstdio>

#include "image/download_listing.h"
#include "image/output_folder.h"
#include "tools/vekstage/stage_command.h"

namespace {
constexpr u16 kDefaultBoardTcpPort = 4244;
}  // namespace

bool ParseTcpTarget(const std::string& text, TcpSettings* tcp) {
  const std::size_t colon = text.rfind(':');
  tcp->address = text.substr(0, colon);
  tcp->port = kDefaultBoardTcpPort;
  if (colon != std::string::npos) {
    unsigned long port = 0;
    const std::string digits = text.substr(colon + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port, 10);
    if (ec != std::errc() || end != digits.data() + digits.size() || port == 0 || port > 65535) return false;
    tcp->port = static_cast<u16>(port);
  }
  return !tcp->address.empty();
}

StageLoadSetup::StageLoadSetup(const char* command, CpuKind cpu) : command_(command), cpu_(cpu) {}

StageLoadSetup::~StageLoadSetup() { WipeSecret(digest_.data(), digest_.size()); }

int StageLoadSetup::Prepare(const std::optional<std::string>& passFile, const std::optional<std::string>& coldLoader,
                            const std::optional<std::string>& pilotBios, ProgramLoadSettings* settings) {
  if (passFile && !ReadPassPhraseFile(*passFile, digest_)) {
    std::fprintf(stderr, "vekstage: %s: cannot read: not a readable file\n", passFile->c_str());
    return kStageNoInput;
  }
  if (passFile) settings->passPhrase = [this]() -> std::optional<Md5Digest> { return digest_; };
  if (scratch_.path().empty()) {
    std::fprintf(stderr, "vekstage %s: cannot make a scratch folder\n", command_.c_str());
    return kStageNoInput;
  }
  environment_ = std::make_unique<StageCompileEnvironment>(cpu_, true);
  const bool z180 = cpu_ == CpuKind::Z180;
  const std::string bios = environment_->programDir() + "bios/";
  settings->coldLoader = coldLoader.value_or(bios + (z180 ? "coldload_z180.bin" : "coldload.bin"));
  settings->pilotBios = pilotBios.value_or(bios + (z180 ? "pilot_z180.bin" : "pilot.bin"));
  settings->biosSource = environment_->biosSource();
  SetOutputFolder(scratch_.path());
  gIncludeBiosFlag = true;
  return kStageOk;
}

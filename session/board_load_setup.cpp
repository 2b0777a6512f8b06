/*
 * Collects what a board load needs and fills the caller's settings step by step, returning at the
 * first step that fails. Settings filled before a failure stay filled.
 */
#include "session/board_load_setup.h"

#include "image/download_listing.h"
#include "image/output_folder.h"

BoardLoadSetup::BoardLoadSetup(CpuKind cpu, EnvironmentEnd end, bool notesBesideSource)
    : cpu_(cpu), end_(end), notesBesideSource_(notesBesideSource) {}

// After the wipe the members go in reverse order of declaration, the compile environment before
// the scratch folder.
BoardLoadSetup::~BoardLoadSetup() { WipeSecret(digest_.data(), digest_.size()); }

BoardLoadSetupStatus BoardLoadSetup::Prepare(const std::optional<std::string>& passFile,
                                             const std::optional<std::string>& coldLoader,
                                             const std::optional<std::string>& pilotBios,
                                             ProgramLoadSettings* settings) {
  if (passFile) {
    switch (ReadPassPhraseFile(*passFile, digest_)) {
      case PassPhraseFile::kRead:
        break;
      case PassPhraseFile::kUnreadable:
        return BoardLoadSetupStatus::kPassPhraseUnreadable;
      case PassPhraseFile::kBlank:
        return BoardLoadSetupStatus::kPassPhraseBlank;
    }
  }
  // The callback reads the digest through this object when it is called, so it must not be called
  // once the object is gone.
  if (passFile) settings->passPhrase = [this]() -> std::optional<Md5Digest> { return digest_; };
  if (scratch_.path().empty()) return BoardLoadSetupStatus::kNoScratchFolder;
  environment_ = std::make_unique<CompileEnvironment>(cpu_, true, end_);
  if (!environment_->UseProjectFiles()) return BoardLoadSetupStatus::kProjectFileMissing;
  const bool z180 = cpu_ == CpuKind::Z180;
  const std::string bios = environment_->programDir() + "bios/";
  // With no path given, a Z180 gets bios/coldload_z180.bin under the program folder; a given path
  // is used as it is.
  settings->coldLoader = coldLoader.value_or(bios + (z180 ? "coldload_z180.bin" : "coldload.bin"));
  settings->pilotBios = pilotBios.value_or(bios + (z180 ? "pilot_z180.bin" : "pilot.bin"));
  settings->biosSource = environment_->biosSource();
  settings->cpu = cpu_;
  // These change state outside the object, so they wait until no step is left that can fail.
  SetOutputFolder(scratch_.path());
  SetProgramNotesBesideSource(notesBesideSource_);
  gIncludeBiosFlag = true;
  return BoardLoadSetupStatus::kReady;
}

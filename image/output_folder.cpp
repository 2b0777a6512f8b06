/*
 * Keeps the run's output folder and derives from it the path that output names are built on; the
 * reset returns both settings to their defaults.
 */
#include "image/output_folder.h"

#include "support/session_reset.h"

namespace {

std::string gOutputFolder;
bool gProgramNotesBesideSource = false;

void ResetOutputFolder() {
  gOutputFolder.clear();
  gProgramNotesBesideSource = false;
}

VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kRun, "image/output_folder",
                                            ResetOutputFolder);

}  // namespace

void SetOutputFolder(const std::string& folder) { gOutputFolder = folder; }
const std::string& OutputFolder() { return gOutputFolder; }

std::string OutputPathFor(const std::string& source) {
  if (gOutputFolder.empty()) return source;
  // Either separator ends the directory part: with folder out, src/a.c becomes out/a.c.
  std::size_t slash = source.find_last_of("/\\");
  std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  std::string folder = gOutputFolder;
  if (folder.back() != '/') folder += '/';
  return folder + name;
}

void SetProgramNotesBesideSource(bool beside) { gProgramNotesBesideSource = beside; }

// The notes stay beside the source only when that is switched on and the compile is not the
// BIOS's.
std::string NotesPathFor(const std::string& source, bool bios) {
  return gProgramNotesBesideSource && !bios ? source : OutputPathFor(source);
}

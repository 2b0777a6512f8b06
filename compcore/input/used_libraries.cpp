/*
 * Gathers library file names in the order first met; the list is emptied by the run reset.
 */
#include "compcore/input/used_libraries.h"

#include <algorithm>
#include <cctype>

#include "compcore/input/compile_job.h"
#include "support/session_reset.h"

std::vector<std::string> gUsedLibraryNames;

void RecordUsedLibrary(std::string_view name) {
  if (gCompilingBios == 0) return;
  // Only the directory goes; the extension stays, so lib/dos.lib becomes DOS.LIB.
  std::size_t cut = name.find_last_of("/\\");
  std::string file(cut == std::string_view::npos ? name : name.substr(cut + 1));
  // Done before the search, so names differing only in case count as one.
  for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (std::find(gUsedLibraryNames.begin(), gUsedLibraryNames.end(), file) == gUsedLibraryNames.end()) {
    gUsedLibraryNames.push_back(std::move(file));
  }
}

namespace {
VEK_SESSION_RESET const SessionReset kOwnReset(ResetRank::kInput, StateLife::kRun, "input/used_libraries",
                                               [] { gUsedLibraryNames.clear(); });
}  // namespace

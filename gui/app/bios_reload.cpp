#include "gui/app/bios_reload.h"

BiosReloadDecision DecideBiosReload(const BiosReloadFacts& f, const std::function<bool()>& tagMatches) {
  BiosReloadDecision decision;
  // Each fact is looked at once (a second look at the libraries could
  // answer otherwise than the first).
  const bool unchanged = !f.rebuildPending && !f.biosSourceChanged && !f.librariesChanged && !f.signatureChanged;
  if (!unchanged || f.portChanged || f.tcp) return decision;
  decision.tagRead = true;
  const bool tagEqual = tagMatches();
  decision.reload = f.biosEditorModified || !tagEqual;
  return decision;
}

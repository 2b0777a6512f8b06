// Whether a compile must load the BIOS into the board again. The BIOS is kept
// only when all of these hold, looked at in this order: no rebuild is
// pending, the BIOS source's time is unchanged, the libraries and the BIOS
// signature are unchanged, the BIOS source is not open with unsaved edits,
// the port is the one of the last BIOS load, and the debug tag reads back as
// written. The tag is read only when every fact before it that the board
// cannot tell allows a keep and the link does not go to a network board: a
// network board (which gets no tag) has its BIOS loaded again every time.
#pragma once

#include <functional>

struct BiosReloadFacts {
  bool rebuildPending = false;
  bool biosSourceChanged = false;
  bool librariesChanged = false;
  bool signatureChanged = false;
  bool biosEditorModified = false;
  bool portChanged = false;
  bool tcp = false;  // a network board
};

struct BiosReloadDecision {
  bool tagRead = false;  // the board's debug tag was read
  bool reload = true;
};

// tagMatches reads the tag from the board and compares it; it is called at
// most once, and only when its answer can still keep the BIOS.
BiosReloadDecision DecideBiosReload(const BiosReloadFacts& facts, const std::function<bool()>& tagMatches);

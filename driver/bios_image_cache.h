// The kept result of a build's BIOS image step (the BIOS compiled as into a
// board without one, for the blocks that go in front of the program images),
// keyed by everything the step reads: the compiler's own build, the
// processor, the BIOS text, the library directory and index, the library
// texts the step read, the parameter file's values, the project and the
// build's options, the board's values. A build uses it only when it starts
// from the start-up state of a session, where nothing else can differ.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compcore/libraries/library_text.h"
#include "frontend/board_macros.h"
#include "image/image_files.h"
#include "platform/types.h"

// What the rest of the build reads of the step.
struct BiosImageResult {
  i16 built = 0;  // the step's result bits
  std::vector<ListingBlock> blocks;
  BoardInfo board;
  u16 exitRoutine = 0;
  u8 biosReady = 0;
  u8 rebuildNeeded = 0;
  u8 flashReload = 0;
  // The input the step read last: the next compile's first map entries (its
  // predefined macros) take their file from it.
  std::string inputFileName;
  i16 programFileFlag = 0;
};

// The result the step left in the session.
BiosImageResult TakeBiosImageResult(i16 built);
// Puts a result in place as the step leaves it.
void ApplyBiosImageResult(const BiosImageResult& result);

// The key of the step for the BIOS source, with the build set up (the
// library directory is read and the parameter file too, as the step would
// first). Empty when the step cannot be kept: the project in force was not
// loaded from its file by this build, or the library directory cannot be read.
std::string BiosImageKey(const std::string& biosSource, bool projectFromFile);

// An entry: the key, the library texts the step read and the result, with a
// check over all of it.
std::string EncodeBiosImageEntry(const std::string& key, const std::vector<LibraryTextRead>& reads,
                                 const BiosImageResult& result);
// The result of an entry for this key whose library texts are still those
// the files hold; nothing for an entry that is cut short, damaged, made for
// another key, or whose texts have changed.
std::optional<BiosImageResult> DecodeBiosImageEntry(std::string_view bytes, const std::string& key);

// The entry's file name in the cache folder.
std::string BiosImageEntryName(const std::string& key);

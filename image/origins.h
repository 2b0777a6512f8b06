// Origin directives: named memory regions that the emit caches fill, the list
// of the compile's origins, activation of an origin for its cache, and the
// check for regions that overlap.
#pragma once

#include <string>
#include <vector>

#include "image/image_report.h"
#include "platform/types.h"
#include "support/addr24.h"

class EmitCache;

struct OriginDirective {
  std::string name;
  i32 kind = 0;
  i32 space = 0;  // 0 none, 1 ispace, 2 dspace
  ADDR24 start = 0;
  ADDR24 current = 0;
  EmitCache* cache = nullptr;
  u32 size = 0;
  i32 debugMode = 0;  // 0 all, 1 debug, 2 nodebug
  std::string follows;
  u8 splitbin = 0;
  AsmSourcePosition declared;  // where its declaration stands, for reports

  void Activate();
  OriginDirective* FollowingOrigin();
  bool FillsUpward() const;
  ADDR24 High() const;
  ADDR24 Low() const;
};

extern OriginDirective gNullOrigin;

struct OriginContainer {
  std::vector<OriginDirective> origins;
  int splitbinCount = 0;
};
extern OriginContainer gOrigins;

int FindOrigin(const std::string& name);
void ClearOrigins();
ADDR24 HighestUsedAddress(i32 kind);
ADDR24 HighestCodeAddress();
// P of an address: bank x 4096 + logical, without regard to the window.
u32 OriginP(ADDR24 address);

// Parses the rest of an origin directive line from the compiler's cursor (after
// the directive word), macro-expanded, and declares or activates an origin.
void ParseOriginDirective(i32 kind, EmitCache* cache);
// The same for a given text, as source line gAsmSource.line (tests, tools).
void ParseOriginDirective(i32 kind, EmitCache* cache, const char* text);
// Reads "segment logical" at the compiler's cursor.
ADDR24 ParseOriginAddress();

struct OriginCollision {
  i32 maxIndex = 0;
  i32 refIndex = 0;
  std::vector<OriginDirective> origins;

  explicit OriginCollision(const std::vector<OriginDirective>& list) : origins(list) {}
  void CheckOriginOverlaps();
};

// Rebuilds the null origin and empties the list.
void ResetOrigins();

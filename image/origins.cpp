/*
 * Declares named memory regions from directive lines and switches the emit caches between them. A
 * parsed line either appends an origin to gOrigins and reads its clauses, or picks a declared one;
 * Activate saves the cache's position in the outgoing origin and restarts the cache in the new
 * one. Caches point straight into the origins vector, so code that grows or clears the list must
 * mend those links. The overlap check sorts a copy and leaves the list alone.
 */
#include "image/origins.h"

#include <algorithm>
#include <memory>

#include "image/emit_cache.h"
#include "image/image_report.h"
#include "image/origin_line.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"
#include "support/session_reset.h"

namespace {

OriginDirective MakeNullOrigin() {
  OriginDirective o;
  o.name = "$nullorg";
  o.cache = &gNullCache;
  return o;
}

}  // namespace

OriginDirective gNullOrigin = MakeNullOrigin();
OriginContainer gOrigins;

bool OriginDirective::FillsUpward() const { return cache == nullptr || cache->direction > 0; }

// Both bounds are inclusive. With size 0x100, an upward origin starting at 0x1000 ends at 0x10FF,
// while a downward one starting at 0xDFFF reaches down to 0xDF00.
ADDR24 OriginDirective::High() const { return FillsUpward() ? Addr24Add(start, static_cast<i32>(size) - 1) : start; }

ADDR24 OriginDirective::Low() const { return FillsUpward() ? start : Addr24Add(start, 1 - static_cast<i32>(size)); }

// Wraps at 1 MB: bank 0xFF with logical 0xE000 gives 0x10D000, cut to 0x0D000.
u32 OriginP(ADDR24 address) {
  return (static_cast<u32>(Addr24Bank(address)) * 4096 + Addr24Logical(address)) & 0xFFFFF;
}

int FindOrigin(const std::string& name) {
  for (size_t i = 0; i < gOrigins.origins.size(); ++i) {
    if (gOrigins.origins[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// follows holds the name of the origin that continues this one. It is looked up anew at each call,
// so no stored pointer goes stale when the list grows.
OriginDirective* OriginDirective::FollowingOrigin() {
  if (follows.empty()) return nullptr;
  int i = FindOrigin(follows);
  return i < 0 ? nullptr : &gOrigins.origins[static_cast<size_t>(i)];
}

void OriginDirective::Activate() {
  if (this == &gNullOrigin || cache == nullptr || cache->origin == this) return;
  if (cache->origin != nullptr && cache->origin != &gNullOrigin) cache->origin->current = cache->current;
  // Flush runs while cache->origin still names the outgoing origin; the restart comes after the
  // new one is in place.
  cache->Flush();
  cache->origin = this;
  cache->RestartAtOrigin();
}

void ClearOrigins() {
  gOrigins.splitbinCount = 0;
  for (OriginDirective& o : gOrigins.origins) {
    // Detached first, as clearing the list would leave the caches pointing at destroyed origins.
    if (o.cache != nullptr) o.cache->origin = nullptr;
  }
  gOrigins.origins.clear();
}

void ResetOrigins() {
  ClearOrigins();
  gNullOrigin = MakeNullOrigin();
}

ADDR24 HighestUsedAddress(i32 kind) {
  ADDR24 best = gNoAddress;
  for (OriginDirective& o : gOrigins.origins) {
    if (o.kind != kind) continue;
    // An active origin's own position is stale while its cache emits, so it is refreshed here.
    if (o.cache != nullptr && o.cache->origin == &o) o.current = o.cache->current;
    // An origin still at its start holds nothing; if none has moved, gNoAddress is returned.
    if (Addr24Equal(o.current, o.start)) continue;
    if (OriginP(o.current) > OriginP(best)) best = o.current;
  }
  return best;
}

ADDR24 HighestCodeAddress() {
  ADDR24 x = HighestUsedAddress(2);
  ADDR24 r = HighestUsedAddress(1);
  return OriginP(x) > OriginP(r) ? x : r;
}

ADDR24 ParseOriginAddress() {
  OriginLine& line = GetOriginLine();
  i32 segment = line.EvalConstant();
  i32 logical = line.EvalConstant();
  return MakeAddr24(static_cast<u32>(segment), static_cast<u32>(logical));
}

namespace {

// Keeps the caches' links to their origins across a growth of the list.
void AppendOrigin(const OriginDirective& fresh) {
  // push_back may move the vector, so active links are noted by name beforehand and looked up
  // again afterwards. This relies on unique names, which ParseOriginDirective ensures by refusing
  // a repeat.
  std::vector<std::pair<EmitCache*, std::string>> links;
  for (OriginDirective& o : gOrigins.origins) {
    if (o.cache != nullptr && o.cache->origin == &o) links.emplace_back(o.cache, o.name);
  }
  gOrigins.origins.push_back(fresh);
  for (auto& [c, n] : links) c->origin = &gOrigins.origins[static_cast<size_t>(FindOrigin(n))];
}

// For a declaration of A that follows B, the link is stored in B as A's name, while splitbin marks
// A itself.
void ParseFollows(OriginLine& line, OriginDirective& o) {
  std::string target;
  if (!line.ReadName(&target)) {
    line.ReportError(kMsgFollowsNameExpected, nullptr);
    return;
  }
  int t = FindOrigin(target);
  if (t < 0) {
    line.ReportError(kMsgNoSuchOrigin, target.c_str());
    return;
  }
  if (line.MatchWord("splitbin")) {
    o.splitbin = 1;
    ++gOrigins.splitbinCount;
  }
  OriginDirective& before = gOrigins.origins[static_cast<size_t>(t)];
  if (!before.follows.empty()) line.ReportError(kMsgOriginAlreadyFollowed, nullptr);
  before.follows = o.name;
}

// The body of a declaration, after the name.
void ParseDeclaration(OriginLine& line, OriginDirective& o) {
  // Clauses are tried once each in a fixed order: address, size, follows, space, resume or apply,
  // debug mode. A word out of order is left for the caller's trailing-text error.
  o.start = o.current = ParseOriginAddress();
  o.size = static_cast<u32>(line.EvalConstant());
  if (o.size >= 0xFFFFF) line.ReportSeriousWarning(kMsgOriginTooLarge);
  if (o.size == 0) line.ReportSeriousWarning(kMsgOriginSizeZero);
  if (line.MatchWord("follows")) ParseFollows(line, o);
  if (line.MatchWord("ispace")) {
    o.space = 1;
  } else if (line.MatchWord("dspace")) {
    o.space = 2;
  }
  if (line.MatchWord("resume")) {
    o.Activate();
  } else if (line.MatchWord("apply")) {
    o.current = o.start;
    o.Activate();
  }
  bool mode = true;
  if (line.MatchWord("debug")) {
    o.debugMode = 1;
    DriverCaches().debugXmem = std::make_unique<XmemCache>(4096);
    o.cache = DriverCaches().debugXmem.get();
  } else if (line.MatchWord("nodebug")) {
    o.debugMode = 2;
    DriverCaches().nodebugXmem = std::make_unique<XmemCache>(4096);
    o.cache = DriverCaches().nodebugXmem.get();
  } else if (line.MatchWord("all")) {
    o.debugMode = 0;
  } else {
    mode = false;
  }
  if (mode && o.kind != 1 && o.kind != 2) line.ReportError(kMsgDebugOnCodeOnly, nullptr);
}

}  // namespace

void ParseOriginDirective(i32 kind, EmitCache* cache) {
  OriginLine& line = GetOriginLine();
  line.ExpandLine();
  std::string name;
  if (!line.ReadName(&name)) {
    line.ReportError(kMsgOriginNameExpected, nullptr);
    return;
  }
  int index = FindOrigin(name);
  std::string word;
  // A second name marks a reference; a declaration has its segment number here, where ReadName
  // finds no identifier.
  if (line.ReadName(&word)) {
    // A reference line: the name of a declared origin and resume or apply.
    if (index < 0) {
      line.ReportError(kMsgNoSuchOrigin, name.c_str());
      return;
    }
    if (word != "resume" && word != "apply") {
      line.ReportError(kMsgResumeOrApplyExpected, nullptr);
      return;
    }
    OriginDirective& o = gOrigins.origins[static_cast<size_t>(index)];
    if (word == "apply") o.current = o.start;
    o.Activate();
  } else {
    if (index >= 0) {
      line.ReportError(kMsgOriginExists, nullptr);
      return;
    }
    OriginDirective fresh = gNullOrigin;
    fresh.name = name;
    fresh.kind = kind;
    fresh.cache = cache;
    fresh.declared = line.Place();
    // Appended before its body is parsed, because activation stores the origin's address in the
    // cache and needs its final place in the vector.
    AppendOrigin(fresh);
    ParseDeclaration(line, gOrigins.origins.back());
  }
  if (!line.AtLineEnd()) line.ReportError(kMsgOriginTrailingText, nullptr);
}

void ParseOriginDirective(i32 kind, EmitCache* cache, const char* text) {
  GetOriginLine().SetLine(text, gAsmSource.line);
  ParseOriginDirective(kind, cache);
}

// Makes one pass over logical and one over physical addresses, each with three groups: origins
// without a space alone, then together with ispace, then with dspace. Origins are walked by rising
// low bound against a reference, which moves to the highest-reaching origin so far once one lies
// clear of it.
void OriginCollision::CheckOriginOverlaps() {
  for (int pass = 0; pass < 2; ++pass) {
    bool logical = pass == 0;
    auto value = [logical](ADDR24 a) -> u32 { return logical ? Addr24Logical(a) : OriginP(a); };
    std::stable_sort(origins.begin(), origins.end(), [&](const OriginDirective& a, const OriginDirective& b) {
      return value(a.Low()) < value(b.Low());
    });
    for (int c = 0; c < 3; ++c) {
      auto admitted = [c](const OriginDirective& o) {
        return o.space == 0 || (c == 1 && o.space == 1) || (c == 2 && o.space == 2);
      };
      int first = -1;
      for (size_t i = 0; i < origins.size(); ++i) {
        if (admitted(origins[i])) {
          first = static_cast<int>(i);
          break;
        }
      }
      if (first < 0) continue;
      refIndex = maxIndex = first;
      u32 refHigh = value(origins[static_cast<size_t>(first)].High());
      u32 maxHigh = refHigh;
      for (size_t i = static_cast<size_t>(first) + 1; i < origins.size(); ++i) {
        const OriginDirective& o = origins[i];
        if (!admitted(o)) continue;
        // Ends the logical walk at the xmem window; the physical pass still compares these
        // origins.
        if (logical && Addr24Logical(o.start) >= gXmemWindowStart) break;
        u32 high = value(o.High());
        if (maxHigh < high) {
          maxIndex = static_cast<i32>(i);
          maxHigh = high;
        }
        if (value(o.Low()) < refHigh) {
          // Origins without a space are walked in all three groups; this test limits each origin
          // to one report per pass.
          if (o.space == c) {
            ScopedValue place(gAsmSource, o.declared);
            ReportNumbered(AsmSeverity::Serious, kMsgOriginOverlap, 1, origins[static_cast<size_t>(refIndex)].name.c_str(),
                           o.name.c_str(), logical ? "logical" : "physical", value(o.Low()));
          }
        } else {
          refIndex = maxIndex;
          refHigh = maxHigh;
        }
      }
    }
  }
}

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kImage, StateLife::kBuild, "image/origins", ResetOrigins);
}

#include "image/origins.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "image/image_report.h"
#include "image/emit_cache.h"
#include "image/origin_constant.h"
#include "support/session_reset.h"

namespace {

OriginDirective MakeNullOrigin() {
  OriginDirective o;
  o.name = "$nullorg";
  o.cache = &gNullCache;
  return o;
}

struct LineReader {
  const char* start;
  const char* p;

  int Column() const { return static_cast<int>(p - start) + 1; }
  void Blanks() {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  }
  std::string Identifier() {
    Blanks();
    std::string word;
    if (!(std::isalpha(static_cast<unsigned char>(*p)) || *p == '_')) return word;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') word += *p++;
    return word;
  }
  // The next word when it is `word`: consumed, true.
  bool Word(const char* word) {
    Blanks();
    size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0) return false;
    char after = p[n];
    if (std::isalnum(static_cast<unsigned char>(after)) || after == '_') return false;
    p += n;
    return true;
  }
  i64 Constant() {
    Blanks();
    i64 v = 0;
    if (!ReadDirectiveConstant(&p, &v)) {
      ReportNumbered(AsmSeverity::Fatal, 9703, Column());
    }
    return v;
  }
};

void ReportAt(AsmSeverity severity, int number, const LineReader& r) { ReportNumbered(severity, number, r.Column()); }

}  // namespace

OriginDirective gNullOrigin = MakeNullOrigin();
OriginContainer gOrigins;

bool OriginDirective::FillsUpward() const { return cache == nullptr || cache->direction > 0; }

ADDR24 OriginDirective::High() const { return FillsUpward() ? Addr24Add(start, static_cast<i32>(size) - 1) : start; }

ADDR24 OriginDirective::Low() const { return FillsUpward() ? start : Addr24Add(start, 1 - static_cast<i32>(size)); }

u32 OriginP(ADDR24 address) {
  return (static_cast<u32>(Addr24Bank(address)) * 4096 + Addr24Logical(address)) & 0xFFFFF;
}

int FindOrigin(const std::string& name) {
  for (size_t i = 0; i < gOrigins.origins.size(); ++i) {
    if (gOrigins.origins[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

OriginDirective* OriginDirective::FollowingOrigin() {
  if (follows.empty()) return nullptr;
  int i = FindOrigin(follows);
  return i < 0 ? nullptr : &gOrigins.origins[static_cast<size_t>(i)];
}

void OriginDirective::Activate() {
  if (this == &gNullOrigin || cache == nullptr || cache->origin == this) return;
  if (cache->origin != nullptr && cache->origin != &gNullOrigin) cache->origin->current = cache->current;
  cache->Flush();
  cache->origin = this;
  cache->RestartAtOrigin();
}

void ClearOrigins() {
  gOrigins.splitbinCount = 0;
  for (OriginDirective& o : gOrigins.origins) {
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
    if (o.cache != nullptr && o.cache->origin == &o) o.current = o.cache->current;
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

ADDR24 ParseOriginAddress(const char* text, int* consumed) {
  LineReader r{text, text};
  i64 segment = r.Constant();
  i64 logical = r.Constant();
  *consumed = static_cast<int>(r.p - text);
  return MakeAddr24(static_cast<u32>(segment), static_cast<u32>(logical));
}

void ParseOriginDirective(i32 kind, EmitCache* cache, const char* rest) {
  LineReader r{rest, rest};
  std::string name = r.Identifier();
  if (name.empty()) {
    ReportAt(AsmSeverity::Error, 2119, r);
    return;
  }
  int index = FindOrigin(name);
  r.Blanks();
  const char* afterName = r.p;
  std::string word = r.Identifier();
  if (!word.empty()) {
    // A reference line: the name of a declared origin and resume or apply.
    if (index < 0) {
      ReportNumbered(AsmSeverity::Error, 2112, r.Column(), name.c_str());
      return;
    }
    if (word != "resume" && word != "apply") {
      ReportAt(AsmSeverity::Error, 2116, r);
      return;
    }
    OriginDirective& o = gOrigins.origins[static_cast<size_t>(index)];
    if (word == "apply") o.current = o.start;
    o.Activate();
  } else {
    r.p = afterName;
    if (index >= 0) {
      ReportAt(AsmSeverity::Error, 2117, r);
      return;
    }
    // Keep the caches' links across a growth of the list.
    std::vector<std::pair<EmitCache*, std::string>> links;
    for (OriginDirective& o : gOrigins.origins) {
      if (o.cache != nullptr && o.cache->origin == &o) links.emplace_back(o.cache, o.name);
    }
    OriginDirective fresh = gNullOrigin;
    fresh.name = name;
    fresh.kind = kind;
    fresh.cache = cache;
    gOrigins.origins.push_back(fresh);
    for (auto& [c, n] : links) c->origin = &gOrigins.origins[static_cast<size_t>(FindOrigin(n))];
    OriginDirective& o = gOrigins.origins.back();
    int consumed = 0;
    r.Blanks();
    o.start = o.current = ParseOriginAddress(r.p, &consumed);
    r.p += consumed;
    i64 size = r.Constant();
    o.size = static_cast<u32>(size);
    if (o.size >= 0xFFFFF) ReportAt(AsmSeverity::Serious, 2114, r);
    if (o.size == 0) ReportAt(AsmSeverity::Serious, 2126, r);
    if (r.Word("follows")) {
      std::string target = r.Identifier();
      int t = target.empty() ? -1 : FindOrigin(target);
      if (target.empty()) {
        ReportAt(AsmSeverity::Error, 2113, r);
      } else if (t < 0) {
        ReportNumbered(AsmSeverity::Error, 2112, r.Column(), target.c_str());
      } else {
        if (r.Word("splitbin")) {
          o.splitbin = 1;
          ++gOrigins.splitbinCount;
        }
        OriginDirective& before = gOrigins.origins[static_cast<size_t>(t)];
        if (!before.follows.empty()) ReportAt(AsmSeverity::Error, 2127, r);
        before.follows = o.name;
      }
    }
    if (r.Word("ispace"))
      o.space = 1;
    else if (r.Word("dspace"))
      o.space = 2;
    if (r.Word("resume")) {
      o.Activate();
    } else if (r.Word("apply")) {
      o.current = o.start;
      o.Activate();
    }
    bool mode = true;
    if (r.Word("debug")) {
      o.debugMode = 1;
      DriverCaches().debugXmem = std::make_unique<XmemCache>(4096);
      o.cache = DriverCaches().debugXmem.get();
    } else if (r.Word("nodebug")) {
      o.debugMode = 2;
      DriverCaches().nodebugXmem = std::make_unique<XmemCache>(4096);
      o.cache = DriverCaches().nodebugXmem.get();
    } else if (r.Word("all")) {
      o.debugMode = 0;
    } else {
      mode = false;
    }
    if (mode && kind != 1 && kind != 2) ReportAt(AsmSeverity::Error, 2111, r);
  }
  r.Blanks();
  if (*r.p != 0) ReportAt(AsmSeverity::Error, 2115, r);
}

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
        if (logical && Addr24Logical(o.start) >= gXmemWindowStart) break;
        u32 high = value(o.High());
        if (maxHigh < high) {
          maxIndex = static_cast<i32>(i);
          maxHigh = high;
        }
        if (value(o.Low()) < refHigh) {
          if (o.space == c)
            ReportNumbered(AsmSeverity::Serious, 2121, 1, origins[static_cast<size_t>(refIndex)].name.c_str(),
                           o.name.c_str(), logical ? "logical" : "physical", value(o.Low()));
        } else {
          refIndex = maxIndex;
          refHigh = maxHigh;
        }
      }
    }
  }
}

namespace {
const SessionReset kReset(ResetRank::kImage, StateLife::kBuild, "image/origins", ResetOrigins);
}

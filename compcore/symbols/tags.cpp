/*
 * Keeps structure, union and enumeration tags in a global and a local table and hands them out as
 * integer type codes. DeclareTag picks the table by gScopeLevel, and calls that take a code turn
 * it back into an entry through Resolve. Local codes are numbered on from the last global one, so
 * they hold only while the number of global tags stays the same. Each table also has a member
 * pool, where a tag's members form a chain of indexes built by AddTagMember and walked by
 * NextTagMember.
 */
#include "compcore/symbols/tags.h"

#include "support/session_reset.h"

#include <cstring>
#include <vector>

i16 gScopeLevel = 0;

namespace {

struct MemberNode {
  SymbolEntry* member;
  // Index of the tag's next member in the same pool, -1 at the end; an index stays good when
  // growth moves the pool's storage.
  i32 next;
};

// One scope's tags with its member pool; both double when full.
struct TagTable {
  std::vector<TagEntry> tags;
  std::vector<MemberNode> members;
  std::size_t tagCapacity;
  std::size_t memberCapacity;

  void Reset(std::size_t tagCap, std::size_t memberCap) {
    tags.clear();
    members.clear();
    // The capacities go back to their starting values, but the vectors keep the storage they have
    // grown to; FreeTagTables gives it up.
    tagCapacity = tagCap;
    memberCapacity = memberCap;
    tags.reserve(tagCapacity);
    members.reserve(memberCapacity);
  }
};

constexpr std::size_t kGlobalTags = 512, kGlobalMembers = 1024, kLocalTags = 128, kLocalMembers = 256;
constexpr int kRefused = 0xFFFE;

TagTable gGlobalTags{{}, {}, kGlobalTags, kGlobalMembers};
TagTable gLocalTags{{}, {}, kLocalTags, kLocalMembers};

void CopyName(char* out, const char* name) {
  // strncpy pads with zeros but writes no terminator for a name of 32 or more characters, hence
  // the last byte below. Names alike in their first 32 characters count as one tag.
  std::strncpy(out, name != nullptr ? name : "", kTagNameLength);
  out[kTagNameLength] = '\0';
}

int FindIn(const TagTable& table, const char* name) {
  for (std::size_t i = 0; i < table.tags.size(); ++i)
    if (std::strcmp(table.tags[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

int GlobalCode(int index) { return kFirstTagCode + index; }
// With 3 global tags their codes are 16 to 18, and the first local tag gets 19.
int LocalCode(int index) { return kFirstTagCode + static_cast<int>(gGlobalTags.tags.size()) + index; }

// The table and entry of a code, or null.
TagEntry* Resolve(int code, TagTable** table = nullptr) {
  if (code < kFirstTagCode) return nullptr;
  auto index = static_cast<std::size_t>(code - kFirstTagCode);
  if (index < gGlobalTags.tags.size()) {
    if (table != nullptr) *table = &gGlobalTags;
    return &gGlobalTags.tags[index];
  }
  index -= gGlobalTags.tags.size();
  if (index < gLocalTags.tags.size()) {
    if (table != nullptr) *table = &gLocalTags;
    return &gLocalTags.tags[index];
  }
  return nullptr;
}

}  // namespace

void AllocTagTables() {
  gGlobalTags.Reset(kGlobalTags, kGlobalMembers);
  gLocalTags.Reset(kLocalTags, kLocalMembers);
}

void FreeTagTables() {
  gGlobalTags = TagTable{{}, {}, kGlobalTags, kGlobalMembers};
  gLocalTags = TagTable{{}, {}, kLocalTags, kLocalMembers};
}

void ClearGlobalTags() { gGlobalTags.Reset(kGlobalTags, kGlobalMembers); }
void ClearLocalTags() { gLocalTags.Reset(kLocalTags, kLocalMembers); }

int DeclareTag(i16 kind, const char* name) {
  if (kind < kTagStruct || kind > kTagEnum) return kRefused;
  char cut[kTagNameLength + 1];
  CopyName(cut, name);
  if (gScopeLevel != 0 && gScopeLevel != 1) return kRefused;
  TagTable& table = gScopeLevel == 0 ? gGlobalTags : gLocalTags;
  // Only the current scope's table is searched, so a local tag may hide a global one of the same
  // name. Unnamed tags skip the test and can be declared any number of times.
  if (cut[0] != '\0' && FindIn(table, cut) >= 0) return -1;
  if (table.tags.size() == table.tagCapacity) {
    table.tagCapacity *= 2;
    table.tags.reserve(table.tagCapacity);
  }
  TagEntry entry{kind, {}, 0, -1, -1, 0};
  std::memcpy(entry.name, cut, sizeof cut);
  table.tags.push_back(entry);
  int index = static_cast<int>(table.tags.size()) - 1;
  return gScopeLevel == 0 ? GlobalCode(index) : LocalCode(index);
}

int FindTag(const char* name) {
  char cut[kTagNameLength + 1];
  CopyName(cut, name);
  if (gScopeLevel == 1) {
    int local = FindIn(gLocalTags, cut);
    if (local >= 0) return LocalCode(local);
  }
  int global = FindIn(gGlobalTags, cut);
  return global >= 0 ? GlobalCode(global) : -1;
}

int GetTagScope(int code) {
  TagTable* table = nullptr;
  if (Resolve(code, &table) == nullptr) return -1;
  return table == &gGlobalTags ? 0 : 1;
}

int GetTagKind(int code) {
  TagEntry* tag = Resolve(code);
  return tag != nullptr ? tag->kind : -1;
}

int SetTagSize(int code, i16 size) {
  TagEntry* tag = Resolve(code);
  // An enumeration takes no size, so GetTagSize keeps giving 0 for it.
  if (tag == nullptr || tag->kind == kTagEnum) return -1;
  tag->size = size;
  return 0;
}

int GetTagSize(int code) {
  TagEntry* tag = Resolve(code);
  return tag != nullptr ? tag->size : -1;
}

const char* GetTagName(int code) {
  TagEntry* tag = Resolve(code);
  return tag != nullptr ? tag->name : nullptr;
}

int AddTagMember(int code, SymbolEntry* member) {
  TagTable* table = nullptr;
  TagEntry* tag = Resolve(code, &table);
  if (tag == nullptr || tag->kind == kTagEnum) return -1;
  if (table->members.size() == table->memberCapacity) {
    table->memberCapacity *= 2;
    table->members.reserve(table->memberCapacity);
  }
  table->members.push_back({member, -1});
  auto node = static_cast<i32>(table->members.size() - 1);
  // Later members are linked behind lastMember, so the chain keeps the order of the calls even
  // when members of different tags mix in the pool.
  if (tag->lastMember >= 0) {
    table->members[static_cast<std::size_t>(tag->lastMember)].next = node;
  } else {
    tag->firstMember = node;
  }
  tag->lastMember = node;
  return 0;
}

// Start with *cursor at -1 and pass it back unchanged with the same code; it then holds the index
// of the member just returned. The end of the chain gives null and sets it to -1, so one more call
// starts over.
SymbolEntry* NextTagMember(int code, i32* cursor) {
  TagTable* table = nullptr;
  TagEntry* tag = Resolve(code, &table);
  if (tag == nullptr) return nullptr;
  i32 node = *cursor == -1 ? tag->firstMember : -2;
  if (*cursor >= 0) {
    if (static_cast<std::size_t>(*cursor) >= table->members.size()) return nullptr;
    node = table->members[static_cast<std::size_t>(*cursor)].next;
  }
  if (node < 0 || static_cast<std::size_t>(node) >= table->members.size()) {
    *cursor = -1;
    return nullptr;
  }
  *cursor = node;
  return table->members[static_cast<std::size_t>(node)].member;
}

int IsTagType(int code) { return Resolve(code) != nullptr ? 1 : 0; }

int MarkTagComplete(int code) {
  TagEntry* tag = Resolve(code);
  if (tag == nullptr || tag->kind == kTagEnum) return -1;
  tag->complete = 1;
  return 0;
}

u8 IsTagComplete(int code) {
  TagEntry* tag = Resolve(code);
  return tag != nullptr ? tag->complete : 0;
}

namespace {
void ResetScopeLevel() { gScopeLevel = 0; }
void ResetTagSession() {
  FreeTagTables();
  gScopeLevel = 0;
}
// The kCompile reset touches only the scope level and keeps the tags; kBuild empties the global
// table and kRun frees both.
VEK_SESSION_RESET const SessionReset kCompileReset(ResetRank::kSymbols, StateLife::kCompile, "symbols/tags",
                                                   ResetScopeLevel);
VEK_SESSION_RESET const SessionReset kBuildReset(ResetRank::kSymbols, StateLife::kBuild, "symbols/tags",
                                                 ClearGlobalTags);
VEK_SESSION_RESET const SessionReset kRunReset(ResetRank::kSymbols, StateLife::kRun, "symbols/tags", ResetTagSession);
}  // namespace

/*
 * Checks the packet catalogue as a table, with unique keys, subtypes in range and a way to handle
 * each entry, and then FindPacketEntry, which looks packets up in it.
 */
#include "link/packets.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

TEST(PacketCatalogue, OneEntryPerPacketWithinTheHandlerTable) {
  std::set<std::pair<u8, u8>> seen;
  std::size_t system = 0;
  for (const PacketEntry& entry : kPacketCatalogue) {
    EXPECT_TRUE(entry.type == kSystemPacket || entry.type == kDebugPacket);
    // Lookup takes the upper bits off a subtype, so an entry that had them set could not be found.
    EXPECT_LE(entry.subtype, kSubtypeNumberMask);
    EXPECT_TRUE(seen.emplace(entry.type, entry.subtype).second) << int(entry.type) << "," << int(entry.subtype);
    // An arriving packet that is not awaited needs a callback, or it would end
    // the reader as an unregistered packet.
    EXPECT_TRUE(entry.awaited || entry.callback) << int(entry.type) << "," << int(entry.subtype);
    if (entry.type == kSystemPacket) ++system;
  }
  // A packet added to or removed from the catalogue needs a new count here: 9 system and 37 debug
  // entries.
  EXPECT_EQ(system, 9u);
  EXPECT_EQ(seen.size() - system, 37u);
}

TEST(PacketCatalogue, LookupUsesTheSubtypeNumber) {
  // The first row looks up 0x95 and must find 0x15. The last three ask for two unused numbers and
  // an unknown type.
  const struct {
    u8 type;
    u8 subtype;
    u8 found;  // 0xFF: no entry
  } cases[] = {
      {kDebugPacket, kDbgStdioAck, kDbgStdio},
      {kSystemPacket, kSysSetBaudRate | kSubtypeRefused, kSysSetBaudRate},
      {kSystemPacket, kSysTargetText, kSysTargetText},
      {kDebugPacket, 4, 0xFF},
      {kSystemPacket, 7, 0xFF},
      {2, kSysPoll, 0xFF},
  };
  for (const auto& c : cases) {
    const PacketEntry* entry = FindPacketEntry(c.type, c.subtype);
    if (c.found == 0xFF) {
      EXPECT_EQ(entry, nullptr) << int(c.type) << "," << int(c.subtype);
    } else {
      ASSERT_NE(entry, nullptr) << int(c.type) << "," << int(c.subtype);
      EXPECT_EQ(entry->type, c.type);
      EXPECT_EQ(entry->subtype, c.found);
    }
  }
  // Settled at compile time, so the lookup has to stay constexpr; a missing entry would stop the
  // build.
  static_assert(FindPacketEntry(kDebugPacket, kDbgNetColdLoader)->awaited);
  static_assert(!FindPacketEntry(kDebugPacket, kDbgNetColdLoader)->wait);
}

}  // namespace

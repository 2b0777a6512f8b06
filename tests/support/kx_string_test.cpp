#include "support/kx_string.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(KxStringHash, FollowsShiftAndXor) {
  EXPECT_EQ(KxStringHash(""), 0u);
  EXPECT_EQ(KxStringHash("abc"), 0x7FBu);
  // Bytes above 127 count unsigned.
  EXPECT_EQ(KxStringHash("\xFF"), 0xFFu);
  // Each byte moves two bits up: only the last eight decide the low 16 bits.
  EXPECT_NE(KxStringHash("zzabcdefghij"), KxStringHash("abcdefghij"));
  EXPECT_EQ(KxStringHash("zzabcdefghij") & 0xFFFF, KxStringHash("abcdefghij") & 0xFFFF);
}

// The hash against its definition, a byte at a time, for texts of every
// length up to well past the 16 bytes that reach its 32 bits.
TEST(KxStringHash, AgreesWithTheByteAtATimeSum) {
  std::string text;
  for (int length = 0; length <= 40; ++length) {
    u32 expected = 0;
    for (unsigned char c : text) expected = (expected << 2) ^ c;
    EXPECT_EQ(KxStringHash(text.c_str()), expected) << length;
    text.push_back(static_cast<char>(0x41 + length * 37 % 190));  // letters, digits, bytes above 127
  }
}

// A text keeps the hash it was made with: every way a text or a handle is
// made, copied, moved or assigned gives the hash of its text, which the
// tables keyed by them use in place of hashing again.
TEST(KxString, KeptHashesAreTheHashesOfTheirTexts) {
  for (const char* text : {"", "a", "kx_kept_hash", ".VKLAB__Kx0000002A", "\xFF\x81name",
                           "kx_kept_hash_of_a_text_past_the_short_room"}) {
    const u32 expected = KxStringHash(text);
    KxSZ made(text);
    KxSZ copied(made);
    KxSZ assigned;
    assigned = made;
    KxSZ moved(std::move(copied));
    for (const KxSZ* sz : {&made, &assigned, &moved}) {
      EXPECT_EQ(sz->hash(), expected) << text;
      EXPECT_STREQ(sz->text(), text);
    }
    KxString handle(text);
    EXPECT_EQ(handle.Hash(), expected) << text;
    EXPECT_EQ(KxString::IfHeld(text).Hash(), expected) << text;
    EXPECT_EQ(gKxStringTable->BucketOf(made), TaBucketIndex(expected, gKxStringTable->BucketCount())) << text;
  }
  KxString released("kx_released");
  KxStringRelease(&released);
  EXPECT_EQ(released.Hash(), KxStringHash(released.c_str()));
}

TEST(KxString, EqualTextsShareOneCountedRecord) {
  const char* text = "kx_shared_text";
  {
    KxString a(text);
    KxString b(text);
    EXPECT_EQ(a.record(), b.record());
    EXPECT_EQ(a.RefCount(), 2u);
    {
      KxString c = a;
      EXPECT_EQ(a.RefCount(), 3u);
    }
    EXPECT_EQ(a.RefCount(), 2u);
    KxStringRelease(&b);
    EXPECT_TRUE(b.IsNull());
    KxStringRelease(&b);  // a second release changes nothing
    EXPECT_STREQ(a.c_str(), text);
    EXPECT_EQ(a.RefCount(), 1u);
  }
  // The last release removed the record: interning creates a new one.
  KxString again;
  KxStringRelease(&again);
  EXPECT_TRUE(KxStringIntern(&again, KxSZ(text)));
  KxString other;
  KxStringRelease(&other);
  EXPECT_FALSE(KxStringIntern(&other, KxSZ(text)));
  EXPECT_EQ(again.RefCount(), 2u);
}

TEST(KxString, AHeldTextIsFoundByItsTextAlone) {
  const u16 before = gKxStringTable->Count();
  // Not held: a null handle, and nothing is made.
  EXPECT_TRUE(KxString::IfHeld("kx_held_absent").IsNull());
  EXPECT_EQ(gKxStringTable->Count(), before);
  {
    KxString held("kx_held_text");
    // Other texts beside it, before and after it in the name order.
    KxString neighbours[] = {KxString("kx_held_tex"), KxString("kx_held_textz"), KxString("zkx_held_text")};
    EXPECT_EQ(gKxStringTable->Count(), before + 4);
    const std::string copy = "kx_held_text";  // another pointer to the same text
    KxString found = KxString::IfHeld(copy.c_str());
    EXPECT_EQ(found.record(), held.record());
    EXPECT_EQ(held.RefCount(), 2u);
    KxString again(copy.c_str());
    EXPECT_EQ(again.record(), held.record());
    EXPECT_EQ(held.RefCount(), 3u);
    EXPECT_EQ(gKxStringTable->Count(), before + 4);
    for (const KxString& n : neighbours) EXPECT_EQ(KxString::IfHeld(n.c_str()).record(), n.record()) << n.c_str();
    EXPECT_EQ(KxString::IfHeld("").record(), gKxEmptyRec->record());
    EXPECT_EQ(KxString::IfHeld(nullptr).record(), gKxEmptyRec->record());
  }
  // The last handles went: the text is no longer held.
  EXPECT_TRUE(KxString::IfHeld("kx_held_text").IsNull());
  EXPECT_EQ(gKxStringTable->Count(), before);
}

TEST(KxString, EmptyTextAndDefaultShareTheEmptyRecord) {
  KxString byDefault;
  KxString fromEmpty("");
  EXPECT_EQ(byDefault.record(), gKxEmptyRec->record());
  EXPECT_EQ(fromEmpty.record(), gKxEmptyRec->record());
  EXPECT_STREQ(byDefault.c_str(), "");
}

// A handle dropped after the strings' end (a static, or a container's
// element, that the program's exit destroys after it) lets go of nothing: its
// record went with the end. In a child, whose strings may end.
TEST(KxString, AHandleDroppedAfterTheStringsEndTouchesNothing) {
  const auto dropAfterTheEnd = [] {
    std::optional<KxString> alone(KxString("kx_past_the_end_alone"));
    std::vector<KxString> held{KxString("kx_past_the_end_held"), KxString("kx_past_the_end_alone")};
    KxStringTerm();
    alone.reset();
    held.clear();
    std::exit(alone.has_value() || !held.empty() ? 1 : 0);
  };
  EXPECT_EXIT(dropAfterTheEnd(), testing::ExitedWithCode(0), "");
}

TEST(KxString, AssignmentMovesTheReference) {
  KxString a("kx_assign_a");
  KxString b("kx_assign_b");
  KxStringRecord* recordA = a.record();
  b = a;
  EXPECT_EQ(b.record(), recordA);
  EXPECT_EQ(a.RefCount(), 2u);
  b = b;  // self-assignment leaves it unchanged
  EXPECT_EQ(a.RefCount(), 2u);
  // The record of "kx_assign_b" went with its last handle.
  EXPECT_EQ(gKxStringTable->FindAssoc(KxSZ("kx_assign_b")), nullptr);
}

TEST(KxString, PurgeFreesOnlyUnusedRecords) {
  KxString kept("kx_purge_kept");
  u16 before = gKxStringTable->Count();
  KxStringPurge();
  EXPECT_EQ(gKxStringTable->Count(), before);

  // A record left at count 0 is swept.
  auto* orphan = new KxStringRecord(KxSZ("kx_purge_orphan"), new KxStrRec{0});
  ASSERT_TRUE(gKxStringTable->AddAssoc(orphan));
  KxStringPurge();
  EXPECT_EQ(gKxStringTable->Count(), before);
  EXPECT_EQ(gKxStringTable->FindAssoc(KxSZ("kx_purge_orphan")), nullptr);
  EXPECT_STREQ(kept.c_str(), "kx_purge_kept");
}

TEST(KxString, NamesSharingABucketAreToldApart) {
  KxString shortName("abcdefgh");
  KxString longName("xyabcdefgh");
  ASSERT_EQ(gKxStringTable->BucketOf(KxSZ("abcdefgh")), gKxStringTable->BucketOf(KxSZ("xyabcdefgh")));
  EXPECT_NE(shortName, longName);
  EXPECT_STREQ(KxString("xyabcdefgh").c_str(), "xyabcdefgh");
}

// A text is held in the value or on the heap by its length: assigning one
// kind over the other, and moving either, keeps the text and its hash.
TEST(KxString, ShortAndLongTextsReplaceEachOther) {
  const char* const texts[] = {"", "kx_short", "kx_twenty_three_bytes__", "kx_twenty_four_bytes____",
                               "kx_a_long_text_held_on_the_heap_by_its_value"};
  for (const char* from : texts) {
    for (const char* to : texts) {
      SCOPED_TRACE(std::string(from) + " over " + to);
      KxSZ source(from);
      KxSZ target(to);
      target = source;
      EXPECT_STREQ(target.text(), from);
      EXPECT_EQ(target.hash(), KxStringHash(from));
      KxSZ moved(std::move(target));
      EXPECT_STREQ(moved.text(), from);
      EXPECT_EQ(moved.hash(), KxStringHash(from));
      EXPECT_STREQ(target.text(), "");  // NOLINT(bugprone-use-after-move): the moved-from state is the point
      target = moved;
      source = KxSZ(to);
      EXPECT_STREQ(target.text(), from);
      EXPECT_STREQ(source.text(), to);
    }
  }
}

TEST(KxString, AMovedTextLeavesItsSourceEmpty) {
  KxSZ source("kx_moved_text");
  KxSZ taken(std::move(source));
  EXPECT_STREQ(taken.text(), "kx_moved_text");
  EXPECT_STREQ(source.text(), "");  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  KxString first("kx_moved_text");
  EXPECT_EQ(KxString("kx_moved_text"), first);
  EXPECT_EQ(first.RefCount(), 1u);
}

TEST(KxString, TableHasTheStartUpSize) {
  EXPECT_EQ(gKxStringTable->BucketCount(), 2039);
  EXPECT_EQ(gKxStringTable->Threshold(), 1631);
}

}  // namespace

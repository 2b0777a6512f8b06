// Emit caches and the code output path: windows, flushes, write-through,
// back-patches, the missing-origin report and generated lines.
#include "image/emit_cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asm_fixture.h"
#include "listing_capture.h"
#include "codegen/code_output.h"
#include "compcore/symbols/fixups.h"
#include "image/download_listing.h"
#include "image/origins.h"
#include "support/xerr.h"

namespace {

// Records the blocks a cache writes.
class RecordingCache : public EmitCacheForCode {
 public:
  RecordingCache(i32 direction, i16 capacity) : EmitCacheForCode(direction, capacity, 1) {}
  // Keeps a copy of the bytes, as the pointer need not stay valid after the call, and does not
  // call the base class. The blocks list is therefore the test's only trace of a write, and its
  // order is the order of writing.
  void WriteBlock(ADDR24 address, int n, const u8* data) override {
    blocks.push_back(Block{address, std::vector<u8>(data, data + n)});
  }
  struct Block {
    ADDR24 address;
    std::vector<u8> bytes;
  };
  std::vector<Block> blocks;
};

// Each test gets a new session_, whose messages and image bytes the tests read back. It is set up
// for the Quendle; the one test about the Z180 switches the target itself.
class EmitCacheTest : public ::testing::Test {
 protected:
  AsmSession session_{CpuKind::Quendle, false};
};

TEST_F(EmitCacheTest, FullBufferWritesOneBlockAndStartsANewWindow) {
  RecordingCache cache(1, 4096);
  cache.origin = &gNullOrigin;
  cache.StartAt(MakeAddr24(0, 0));
  // One byte more than the capacity: the first 4096 leave as a single block, and the last one sits
  // alone in a window that starts at 0x1000.
  for (int i = 0; i < 4097; ++i) cache.EmitByte(static_cast<u8>(i));
  ASSERT_EQ(cache.blocks.size(), 1u);
  EXPECT_EQ(cache.blocks[0].address, MakeAddr24(0, 0));
  EXPECT_EQ(cache.blocks[0].bytes.size(), 4096u);
  EXPECT_EQ(cache.start, MakeAddr24(0, 0x1000));
  EXPECT_EQ(cache.count, 1);
  EXPECT_EQ(cache.current, MakeAddr24(0, 0x1001));
}

TEST_F(EmitCacheTest, EmptyFlushWritesNothingAndKeepsTheWindow) {
  RecordingCache cache(1, 16);
  cache.StartAt(MakeAddr24(0, 0x500));
  // The false result tells the caller that nothing was written.
  EXPECT_FALSE(cache.Flush());
  EXPECT_TRUE(cache.blocks.empty());
  EXPECT_EQ(cache.start, MakeAddr24(0, 0x500));
}

// The window holds 0x500 to 0x502. A byte for 0x400 lies outside and is written at once as a block
// of its own; a byte for 0x501 changes the buffer only, so the number of blocks stays at one and
// count stays at 3.
TEST_F(EmitCacheTest, WriteThroughOutsideTheWindowAndPatchInside) {
  RecordingCache cache(1, 16);
  cache.origin = &gNullOrigin;
  cache.StartAt(MakeAddr24(0, 0x500));
  cache.Fill(0x11, 3);
  cache.EmitByteAt(MakeAddr24(0, 0x400), 0x22);
  ASSERT_EQ(cache.blocks.size(), 1u);
  EXPECT_EQ(cache.blocks[0].address, MakeAddr24(0, 0x400));
  EXPECT_EQ(cache.blocks[0].bytes, std::vector<u8>{0x22});
  cache.EmitByteAt(MakeAddr24(0, 0x501), 0x33);
  EXPECT_EQ(cache.blocks.size(), 1u);
  EXPECT_EQ(cache.ReadByte(MakeAddr24(0, 0x501)), 0x33);
  EXPECT_EQ(cache.count, 3);
}

TEST_F(EmitCacheTest, ACapturedWatchCodeStaysOutOfTheImageAndIsPatchedInPlace) {
  WatchCache cache;
  cache.origin = &gNullOrigin;
  // The image byte is read before and after instead of being compared with a fixed value, so the
  // test does not depend on what the image held at the start.
  u8 imageBefore = 0;
  ReadShadowImage(MakeAddr24(0, 0xCC11), 1, &imageBefore);
  WatchCodeCapture capture;
  capture.start = MakeAddr24(0, 0xCC10);
  cache.SetCapture(&capture);
  cache.StartAt(capture.start);
  for (int i = 0; i < 300; ++i) cache.EmitByte(static_cast<u8>(i));  // more than one buffer
  cache.Flush();
  // A back-patch of a flushed byte, a read back, and a byte before the code.
  cache.EmitByteAt(MakeAddr24(0, 0xCC11), 0xAA);
  cache.EmitByteAt(MakeAddr24(0, 0xCC0F), 0xBB);
  // Still 300: the patch at 0xCC11 replaced a byte, and the one at 0xCC0F, just below the start,
  // added none.
  ASSERT_EQ(capture.bytes.size(), 300u);
  EXPECT_EQ(capture.bytes[0], 0x00);
  EXPECT_EQ(capture.bytes[1], 0xAA);
  // 299 does not fit in a byte and is stored as 299 - 256 = 43.
  EXPECT_EQ(capture.bytes[299], static_cast<u8>(299));
  EXPECT_EQ(cache.ReadByte(MakeAddr24(0, 0xCC11)), 0xAA);
  // Offset 400 is past the 300 captured bytes and reads as zero.
  EXPECT_EQ(cache.ReadByte(MakeAddr24(0, 0xCC10 + 400)), 0x00);
  u8 image = 0;
  ReadShadowImage(MakeAddr24(0, 0xCC11), 1, &image);
  EXPECT_EQ(image, imageBefore) << "captured code never reaches the image";
}

TEST_F(EmitCacheTest, RootAddressesWrapWithinTheirSegment) {
  RecordingCache cache(1, 16);
  cache.origin = &gNullOrigin;
  cache.StartAt(MakeAddr24(3, 0xFFFF));
  cache.EmitByte(1);
  // The offset goes from 0xFFFF to 0 without a carry, so the segment stays 3 and does not become
  // 4.
  EXPECT_EQ(cache.current, MakeAddr24(3, 0x0000));
}

TEST_F(EmitCacheTest, VariableCachesFillDownwardAndWriteNothing) {
  EmitCacheSet& set = DriverCaches();
  ParseOriginDirective(4, &set.variables, "vars 0 0xDFFF 0x100 apply");
  for (int i = 0; i < 300; ++i) set.variables.EmitByte(0);
  set.variables.Flush();
  // The address falls by one for each byte, so 300 bytes from 0xDFFF end at 0xDED3. Even after the
  // flush the image shadow shows no write at the top address.
  EXPECT_EQ(set.variables.current, MakeAddr24(0, 0xDFFF - 300));
  EXPECT_FALSE(IsShadowByteWritten(MakeAddr24(0, 0xDFFF)));
}

// The first byte without an origin is reported and the second is not; arming again lets the third
// be reported. The byte sent to gNullCache adds no message of its own. The fault does not stop
// placement: three bytes move the root cache from 0x100 to 0x103.
TEST_F(EmitCacheTest, MissingOriginIsReportedOncePerArming) {
  EmitCache& root = *gRootCodeCache;
  root.StartAt(MakeAddr24(0, 0x100));
  EXPECT_EQ(&root.GetOrigin(), &gNullOrigin);
  root.EmitByte(1);
  root.EmitByte(2);
  root.ArmNoOriginWarning();
  root.EmitByte(3);
  gNullCache.EmitByte(4);
  EXPECT_EQ(session_.Messages(), (std::vector<int>{2120, 2120}));
  EXPECT_EQ(CollectedAsmDiagnostics()[0].number, 2120);
  EXPECT_EQ(root.current, MakeAddr24(0, 0x103));
}

// The word goes out as two bytes but gives one message, and both bytes still reach the image, low
// byte first.
TEST_F(EmitCacheTest, StoredWordWarnsOnceOfAMissingOrigin) {
  EmitCache& root = *gRootCodeCache;
  root.StartAt(MakeAddr24(0, 0x100));
  StoreWord(MakeAddr24(0, 0x100), 0x1234);
  EXPECT_EQ(session_.Messages(), (std::vector<int>{2120}));
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x100), 2)), "34 12");
}

TEST_F(EmitCacheTest, SegmentFlushNeedsAnOriginOnlyForBytesPlaced) {
  EmitCache& root = *gRootCodeCache;
  root.StartAt(MakeAddr24(0, 0x100));
  // With no bytes in the window there is nothing to place, so no origin is missed. After the next
  // byte the same call does report, once the warning is armed again: one message for the byte and
  // one for the flush.
  root.FlushSegment();
  EXPECT_TRUE(session_.Messages().empty());
  root.EmitByte(1);
  root.ArmNoOriginWarning();
  root.FlushSegment();
  EXPECT_EQ(session_.Messages(), (std::vector<int>{2120, 2120}));
}

TEST_F(EmitCacheTest, MissingOriginIsNoFaultOnTheZ180) {
  // Changed before the first byte is emitted, so the same steps that give 2120 on the Quendle run
  // silently here.
  gTargetCpuKind = CpuKind::Z180;
  EmitCache& root = *gRootCodeCache;
  root.StartAt(MakeAddr24(0, 0x100));
  root.ArmNoOriginWarning();
  root.EmitByte(1);
  root.FlushSegment();
  EXPECT_TRUE(session_.Messages().empty());
  EXPECT_EQ(root.current, MakeAddr24(0, 0x101));
}

TEST_F(EmitCacheTest, UnstartedCacheAndReadsBeyondTheWindow) {
  RecordingCache cache(1, 16);
  cache.origin = &gNullOrigin;
  // No StartAt yet, so there is no window to place the byte in: message 751 and no block. The
  // later read, 16 bytes past an empty window, gives 0 and message 657.
  cache.EmitByteAt(MakeAddr24(0, 0x10), 1);
  EXPECT_TRUE(cache.blocks.empty());
  cache.StartAt(MakeAddr24(0, 0x10));
  EXPECT_EQ(cache.ReadByte(MakeAddr24(0, 0x20)), 0);
  EXPECT_EQ(session_.Messages(), (std::vector<int>{751, 657}));
}

TEST_F(EmitCacheTest, FlushedCodeIsReadBackFromTheImageShadow) {
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x1000 0x1000 apply");
  gRootCodeCache->Fill(0xC3, 1);
  gRootCodeCache->Flush();
  // The flush has emptied the buffer, so the value has to come from the shadow copy of the image.
  EXPECT_EQ(gRootCodeCache->ReadByte(MakeAddr24(0, 0x1000)), 0xC3);
}

TEST_F(EmitCacheTest, StoreWordIsTwoWrittenThroughBytes) {
  ListingCapture listing;
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x2000 0x1000 apply");
  gRootCodeCache->Fill(0, 4);
  StoreWord(MakeAddr24(0, 0x2000), 0x1234);
  // The four buffered zeros are listed before the two patched bytes. In the opposite order the
  // zeros would follow the patch in the listing and stand as the later value for those addresses.
  EXPECT_EQ(listing.Text(), "00:2000[  4] -> 00 00 00 00 \n00:2000[  1] -> 34 \n00:2001[  1] -> 12 \n");
}

// A stored word hands an armed capture the byte stored at its address; a
// capture of another address stays armed.
TEST_F(EmitCacheTest, StoredWordHandsTheCaptureItsByte) {
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x2000 0x1000 apply");
  gRootCodeCache->Fill(0, 4);
  struct Case {
    int offset;   // of the capture's address from the word's
    u8 captured;  // 0: none
  };
  // The word covers 0x2001 and 0x2002, so offsets 0 and 1 catch 0x34 and 0x12, while -1 and 2 fall
  // on either side. Neither byte is 0, which lets 0 stand for no capture.
  for (const Case c : {Case{-1, 0}, Case{0, 0x34}, Case{1, 0x12}, Case{2, 0}}) {
    u8 captured = 0;
    gOpcodeCaptureSlot = &captured;
    gOpcodeCaptureAddress = Addr24Step(MakeAddr24(0, 0x2001), c.offset);
    StoreWord(MakeAddr24(0, 0x2001), 0x1234);
    EXPECT_EQ(captured, c.captured) << "offset " << c.offset;
    // The slot is cleared when it has been served, so a null pointer marks a capture that took
    // place.
    EXPECT_EQ(gOpcodeCaptureSlot == nullptr, c.captured != 0) << "offset " << c.offset;
    EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x2000), 4)), "00 34 12 00") << "offset " << c.offset;
    // The slot points at a local of this pass, so it must not stay armed beyond it.
    gOpcodeCaptureSlot = nullptr;
  }
}

TEST_F(EmitCacheTest, BackPatchesChooseTheCacheThatCoversTheAddress) {
  // The debug and main origins share the offset 0xE000 and differ in the segment, 0x20 against
  // 0x30. A store to 0x20:E002 can find the debug cache only by the segment.
  ParseOriginDirective(2, gXmemCodeCache, "dbg 0x20 0xE000 0x1000 debug");
  ParseOriginDirective(2, gXmemCodeCache, "dbg apply");
  ParseOriginDirective(2, gXmemCodeCache, "main 0x30 0xE000 0x1000 apply");
  XmemCache& debugCache = *DriverCaches().debugXmem;
  debugCache.Fill(0, 8);
  StoreByte(MakeAddr24(0x20, 0xE002), 0x77);
  EXPECT_EQ(debugCache.ReadByte(MakeAddr24(0x20, 0xE002)), 0x77);
  // A root address while a watch body is compiled goes to the watch cache.
  ParseOriginDirective(3, gWatchCodeCache, "watch 0 0x9000 0x100 apply");
  gWatchCodeCache->Fill(0, 4);
  // Raised only around the store, because it decides where a root address goes.
  gWatchBodyActive = 1;
  StoreByte(MakeAddr24(0, 0x9001), 0x55);
  gWatchBodyActive = 0;
  EXPECT_EQ(gWatchCodeCache->ReadByte(MakeAddr24(0, 0x9001)), 0x55);
}

TEST_F(EmitCacheTest, OpcodeCaptureTakesTheByteEmittedAtItsAddress) {
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x1000 0x1000 apply");
  u8 captured = 0;
  gOpcodeCaptureSlot = &captured;
  gOpcodeCaptureAddress = MakeAddr24(0, 0x1001);
  EmitCodeByte(0x11);
  EmitCodeByte(0x22);
  EmitCodeByte(0x33);
  // The bytes land at 0x1000, 0x1001 and 0x1002, so the second is the one captured.
  EXPECT_EQ(captured, 0x22);
}

// Bytes given as a run hand the capture the byte stored at its address,
// wherever in the run or after it that address lies; an address before the
// run is never stored at, and its capture stays armed.
TEST_F(EmitCacheTest, OpcodeCaptureTakesItsByteOutOfARun) {
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x1000 0x1000 apply");
  const u8 run[] = {0x11, 0x22, 0x33};
  const u8 after[] = {0x44, 0x55};
  struct Case {
    int offset;   // of the capture's address from the run's first byte
    u8 captured;  // 0: none
  };
  for (const Case c : {Case{-1, 0}, Case{0, 0x11}, Case{1, 0x22}, Case{2, 0x33}, Case{3, 0x44}, Case{4, 0x55}}) {
    // Taken anew in each pass, as every pass moves the address on by five bytes: three from the
    // run and two single ones.
    const ADDR24 first = CurrentCodeAddress();
    u8 captured = 0;
    gOpcodeCaptureSlot = &captured;
    gOpcodeCaptureAddress = Addr24Step(first, c.offset);
    EmitRawBytes(run, 3);
    for (u8 b : after) EmitCodeByte(b);
    EXPECT_EQ(captured, c.captured) << "offset " << c.offset;
    EXPECT_EQ(gOpcodeCaptureSlot == nullptr, c.captured != 0) << "offset " << c.offset;
    // The capture must only look on: the five bytes are stored unchanged whether or not one was
    // taken.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(gRootCodeCache->ReadByte(Addr24Step(first, i)), i < 3 ? run[i] : after[i - 3]) << "offset " << c.offset;
    }
    gOpcodeCaptureSlot = nullptr;
  }
}

TEST_F(EmitCacheTest, GeneratedLinesAssembleWithoutTheHookAndRestoreTheLine) {
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x1000 0x1000 apply");
  gCurrentFunctionDebug = true;
  session_.Assemble({"nop"}, true);
  EmitAsmLine("ld hl, %d", 0x1234);
  EmitAsmLine("ljp %d", MakeAddr24(0x12, 0xE000));
  gCurrentFunctionDebug = false;
  // EF stands before the nop assembled with debugging on, but not before the two generated lines.
  // ld hl gives 21 34 12 and ljp gives C7 00 E0 12, with the segment 0x12 last.
  EXPECT_EQ(ShowBytes(session_.ImageBytes(MakeAddr24(0, 0x1000), 9)), "EF 00 21 34 12 C7 00 E0 12");
}

TEST_F(EmitCacheTest, GeneratedLineMarkIsClearedWhenAnErrorEscapes) {
  ParseOriginDirective(1, gRootCodeCache, "code 0 0x1000 0x1000 apply");
  // The sink throws in the middle of the report, so EmitAsmLine is left by an exception and not by
  // its normal return. Message 667 on the next line would show that the generated-line mark was
  // still set.
  SetAsmReportSink([](const AsmDiagnostic& d) {
    if (d.number == 765) VEK_THROW(xUserCancel);
  });
  EXPECT_THROW(EmitAsmLine("cp %d", 300), xUserCancel);
  SetAsmReportSink(nullptr);
  EmitAsmLine("nop");
  EXPECT_FALSE(session_.HasMessage(667));
  // A second way out by exception: 1100 blanks make the formatted line too long, which gives 666
  // and xCCErrOvflo. The nop after it again has to pass without 667.
  std::string longLine(1100, ' ');
  EXPECT_THROW(EmitAsmLine("%s nop", longLine.c_str()), xCCErrOvflo);
  EXPECT_TRUE(session_.HasMessage(666));
  EmitAsmLine("nop");
  EXPECT_FALSE(session_.HasMessage(667));
}

}  // namespace

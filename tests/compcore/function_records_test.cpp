/*
 * Checks the function records by filling a global list and asking it questions by name and by
 * address. The context set beforehand is stored with the records added after it, so the order of
 * those calls matters. A last test covers the code extent in the memory map, which has its own
 * global state and is reset by hand.
 */
#include "compcore/symbols/function_records.h"

#include <gtest/gtest.h>

#include "compcore/input/compile_job.h"
#include "image/memory_map.h"

namespace {

class FunctionRecordsTest : public testing::Test {
 protected:
  // Runs after failed assertions too, so no record reaches the next test.
  ~FunctionRecordsTest() override { TermFunctionRecords(); }
};

TEST_F(FunctionRecordsTest, LookupsTakeTheFirstCompiledRecord) {
  SetFunctionRecordContext({{1, 2, 3}, 4});
  i32 extra = 77;
  AddFunctionRecord(10, 5, 100, MakeAddr24(0, 0x2000), MakeAddr24(0, 0x20FF), &extra, "f");  // library static
  SetFunctionRecordContext({{9, 9, 9}, 1});
  AddFunctionRecord(40, 1, 200, MakeAddr24(0x41, 0xE000), MakeAddr24(0x41, 0xE0FF), nullptr, "f");
  // Start and end are equal here, yet the record must still be found at that address.
  AddFunctionRecord(50, 1, 300, MakeAddr24(0, 0x3000), MakeAddr24(0, 0x3000), nullptr, "empty");

  EXPECT_EQ(FindFunctionAddress("f"), MakeAddr24(0, 0x2000));
  EXPECT_EQ(FindFunctionAddress("F"), gNoAddress);
  EXPECT_EQ(FindFunctionAddress("empty"), MakeAddr24(0, 0x3000));

  i16 line = -1;
  u8 column = 0;
  FindFunctionKindAt(MakeAddr24(0, 0x3000), &line, &column);  // a function with no code, at its start
  EXPECT_EQ(line, 50);
  FindFunctionKindAt(MakeAddr24(0x41, 0xE080), &line, &column);
  EXPECT_EQ(line, 40);

  i32 frame = 0, start = 0, frameExtra = 0;
  u8 flags[3] = {};
  u8 storage = 0;
  FindFunctionAt(MakeAddr24(0, 0x20FF), &frame, &start, &frameExtra, flags, &storage);
  EXPECT_EQ(frame, 100);
  EXPECT_EQ(start, 0x2000);
  EXPECT_EQ(frameExtra, 77);
  // Flags and storage come from the context in force when the record was added, not from the later
  // {9, 9, 9}.
  EXPECT_EQ(flags[2], 3);
  EXPECT_EQ(storage, 4);

  frame = -5;
  // The end address is inclusive: 0x20FF hit the record, 0x2100 misses it.
  FindFunctionAt(MakeAddr24(0, 0x2100), &frame, &start, &frameExtra, nullptr, nullptr);
  EXPECT_EQ(frame, -5);  // no record holds it: untouched
}

TEST_F(FunctionRecordsTest, FreeingEmptiesTheList) {
  AddFunctionRecord(1, 1, 0, MakeAddr24(0, 0x100), MakeAddr24(0, 0x1FF), nullptr, "g");
  FreeFunctionRecords();
  EXPECT_EQ(gFunctionRecords, nullptr);
  EXPECT_EQ(FindFunctionAddress("g"), gNoAddress);
  AddFunctionRecord(1, 1, 0, MakeAddr24(0, 0x100), MakeAddr24(0, 0x1FF), nullptr, "h");
  EXPECT_EQ(FindFunctionAddress("h"), MakeAddr24(0, 0x100));
}

TEST_F(FunctionRecordsTest, CodeExtentIsLeftAloneInAWatchCompile) {
  SetCodeExtent(0x1000, 0x1FFF);
  // The map keeps the neighbours of the extent: 0x1000 - 1 and 0x1FFF + 1.
  EXPECT_EQ(gMemoryMap.codeExtentBelow, 0x0FFF);
  EXPECT_EQ(gMemoryMap.codeExtentAbove, 0x2000);
  gWatchCompileActive = 1;
  SetCodeExtent(0x3000, 0x3FFF);
  gWatchCompileActive = 0;
  EXPECT_EQ(gMemoryMap.codeExtentBelow, 0x0FFF);
  ResetMemoryMap();
}

}  // namespace

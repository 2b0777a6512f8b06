#include <gtest/gtest.h>

#include "sim/board_id.h"

namespace {

// The worked block: board type 1234h, size 132, the markers; CRC 37DEh.
IdBlock WorkedBlock() {
  IdBlock block{};
  block[2] = 0x34;
  block[3] = 0x12;
  block[116] = 132;
  for (int i = 0; i < 6; ++i) block[126 + i] = i % 2 == 0 ? 0x55 : 0xAA;
  return block;
}

TEST(BoardId, CrcLeavesOutByte115AndItsOwnField) {
  IdBlock block = WorkedBlock();
  EXPECT_EQ(IdBlockCrc(block), 0x37DE);
  block[115] = 0x99;
  block[124] = 0x12;
  EXPECT_EQ(IdBlockCrc(block), 0x37DE);
  block[114] = 1;
  EXPECT_NE(IdBlockCrc(block), 0x37DE);
}

TEST(BoardId, MadeBlockCarriesItsFieldsAndAValidCrc) {
  BoardIdentity identity;
  identity.boardType = 0x1234;
  IdBlock block = MakeIdBlock(identity);
  EXPECT_EQ(block[2] | block[3] << 8, 0x1234);
  EXPECT_EQ(block[116], 132);
  EXPECT_EQ(block[19] | block[20] << 8, 128);
  EXPECT_EQ(block[124] | block[125] << 8, IdBlockCrc(block));
  auto info = MakeBoardInfo(identity, block);
  EXPECT_EQ(info[0] | info[1] << 8, identity.flashId);
  EXPECT_EQ(info[2], 16);
  EXPECT_EQ(info[3], 30);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), info.begin() + 8));
}

}  // namespace

#include <gtest/gtest.h>

#include "sim/board_id.h"

namespace {

TEST(BoardId, MadeBlockCarriesItsFieldsAndPassesTheCheck) {
  BoardIdentity identity;
  identity.boardType = 0x1234;
  IdBlock block = MakeIdBlock(identity);
  EXPECT_EQ(block[2] | block[3] << 8, 0x1234);
  EXPECT_EQ(block[116], 132);
  EXPECT_EQ(block[19] | block[20] << 8, 128);
  EXPECT_TRUE(CheckIdBlock(block));
  // Only the board type and flash size differ from the worked block, whose CRC is 37DEh.
  block[19] = 0;
  block[124] = block[125] = 0;
  SealIdBlock(block);
  EXPECT_EQ(block[124] | block[125] << 8, 0x37DE);
  auto info = MakeBoardInfo(identity, MakeIdBlock(identity));
  EXPECT_EQ(info[0] | info[1] << 8, identity.flashId);
  EXPECT_EQ(info[2], 16);
  EXPECT_EQ(info[3], 30);
  IdBlock carried{};
  std::copy(info.begin() + 8, info.end(), carried.begin());
  EXPECT_EQ(carried, MakeIdBlock(identity));
}

}  // namespace

// The targetless board selection: the known boards of both processors, the
// project's board preselected, a choice that gives a record, and the record
// written into a project and read back.
#include "gui/optionmodels/targetless_board_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "compcore/project/project.h"
#include "platform/scratch_folder.h"

namespace {

class TargetlessBoardModelTest : public testing::Test {
 protected:
  TargetlessBoardModelTest() : saved_(gTargetlessBoard) {}
  ~TargetlessBoardModelTest() override { gTargetlessBoard = saved_; }

 private:
  TargetlessBoard saved_;
};

TEST_F(TargetlessBoardModelTest, ListsBothProcessorsAndPreselectsTheProjectsBoard) {
  std::set<CpuKind> processors;
  for (const KnownBoard& board : KnownBoards()) processors.insert(board.cpu);
  EXPECT_EQ(processors, (std::set<CpuKind>{CpuKind::Quendle, CpuKind::Z180}));

  TargetlessBoardModel none{TargetlessBoard()};
  EXPECT_EQ(none.selected(), -1);
  EXPECT_FALSE(none.CanAccept());
  TargetlessBoard untouched{7, 7, 7, 7, 7, "kept"};
  EXPECT_FALSE(none.Accept(&untouched));
  EXPECT_EQ(untouched.boardType, 7);
  ASSERT_EQ(none.Rows().size(), KnownBoards().size());

  // Out of range chooses none.
  none.Select(static_cast<int>(KnownBoards().size()));
  EXPECT_EQ(none.selected(), -1);
  none.Select(-2);
  EXPECT_EQ(none.selected(), -1);

  for (std::size_t i = 0; i < KnownBoards().size(); ++i) {
    const KnownBoard& known = KnownBoards()[i];
    TargetlessBoard current;
    current.boardType = known.boardType;
    current.cpuId = known.cpuId;
    TargetlessBoardModel model(current);
    EXPECT_EQ(model.selected(), static_cast<int>(i)) << known.description;
    // The row names the type, the processor and the description.
    const std::string row = model.Rows()[i];
    EXPECT_NE(row.find(CpuKindName(known.cpu)), std::string::npos) << row;
    EXPECT_NE(row.find(known.description), std::string::npos) << row;
  }
}

// Each board chosen, written into a project and read back: the record is
// whole, it counts as chosen, it names its processor, and the dialog opened
// again preselects it.
TEST_F(TargetlessBoardModelTest, TheChosenBoardGoesIntoTheProjectAndComesBack) {
  ScratchFolder dir;
  const std::string path = dir.path() + "/boards.vkp";
  for (std::size_t i = 0; i < KnownBoards().size(); ++i) {
    const KnownBoard& known = KnownBoards()[i];
    TargetlessBoardModel model{TargetlessBoard()};
    model.Select(static_cast<int>(i));
    TargetlessBoard chosen;
    ASSERT_TRUE(model.Accept(&chosen));
    EXPECT_NE(chosen.boardType, 0);
    EXPECT_EQ(ProcessorOfBoard(chosen), known.cpu);
    EXPECT_EQ(TargetlessBoardLine(chosen).rfind("Board: 0x", 0), 0u);
    EXPECT_NE(TargetlessBoardLine(chosen).find(std::string(" - ") + known.description), std::string::npos);

    gTargetlessBoard = chosen;
    TVKProject project(path);
    project.WriteTargetlessCompile();
    gTargetlessBoard = TargetlessBoard();
    ASSERT_TRUE(project.ReadTargetlessCompile()) << known.description;
    EXPECT_EQ(gTargetlessBoard.boardType, chosen.boardType);
    EXPECT_EQ(gTargetlessBoard.cpuId, chosen.cpuId);
    EXPECT_EQ(gTargetlessBoard.crystalHz, chosen.crystalHz);
    EXPECT_EQ(gTargetlessBoard.ramKBytes, chosen.ramKBytes);
    EXPECT_EQ(gTargetlessBoard.flashKBytes, chosen.flashKBytes);
    EXPECT_STREQ(gTargetlessBoard.description, chosen.description);
    EXPECT_EQ(TargetlessBoardModel(gTargetlessBoard).selected(), static_cast<int>(i));
  }
}

}  // namespace

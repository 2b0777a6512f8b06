#include "gui/panes/print_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "gui/panes/text_position.h"

namespace {

TEST(PrintLayout, PagesAndLinesPerPage) {
  // A full last page adds no blank page.
  EXPECT_EQ(PrintPageCount(100, 50), 2);
  EXPECT_EQ(PrintPageCount(101, 50), 3);
  EXPECT_EQ(PrintPageCount(0, 50), 1);
  EXPECT_EQ(PrintPageCount(10, 0), 1);
  // 11 inches at 96 dots per inch, margins 0.171 + 0.183 inch, lines of 16.
  EXPECT_EQ(PrintLinesPerPage(1056, 16, 96, kDefaultPrintMargins), (1056 - 1 - 354 * 96 / 1000) / 16);
  EXPECT_EQ(PrintLinesPerPage(20, 16, 96, kDefaultPrintMargins), 0);
}

TEST(PrintLayout, SelectionPrintsTheSameLinesWhicheverEndCameFirst) {
  std::vector<int> forward = PrintPageLines(1, 10, true, PackPosition(3, 4), PackPosition(5, 1));
  std::vector<int> backward = PrintPageLines(1, 10, true, PackPosition(5, 1), PackPosition(3, 4));
  EXPECT_EQ(forward, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(backward, forward);
  EXPECT_EQ(PrintPageLines(2, 3, false, 0, 0), (std::vector<int>{3, 4, 5}));
}

TEST(PrintLayout, TabsExpandAfterTheLineIsCutTo255Bytes) {
  EXPECT_EQ(ExpandTabsForPrint("a\tb", 3), "a  b");
  EXPECT_EQ(ExpandTabsForPrint("\tx", 4), "    x");
  // The tab at byte 256 of a 300-byte line never counts: the line is cut first.
  std::string longLine = std::string(256, 'x') + "\t" + std::string(43, 'y');
  EXPECT_EQ(ExpandTabsForPrint(longLine.c_str(), 3), std::string(255, 'x'));
  // A tab that would reach 255 cuts the line there.
  std::string nearEnd = std::string(252, 'z') + "\tq";
  EXPECT_EQ(ExpandTabsForPrint(nearEnd.c_str(), 8), std::string(252, 'z'));
  // Expanded tabs never push the text past the limit.
  std::string manyTabs = std::string(50, '\t') + std::string(200, 'k');
  EXPECT_LE(ExpandTabsForPrint(manyTabs.c_str(), 8).size(), 255u);
}

}  // namespace

/*
 * Sends formatted status texts to a recording UI: 0 adds a line to the progress box, 1 opens a
 * captioned box, and neither shows anything between suppress and resume.
 */
#include "compcore/input/status_line.h"

#include <gtest/gtest.h>

#include "platform/ui_facade.h"
#include "tests/common/test_catalogue.h"

namespace {

TEST(StatusLine, AppendsToTheProgressBoxOrShowsABoxAndCanBeSilenced) {
  ScopedResourceModule texts({{16, "Status"}});
  RecordingUi ui;
  SetUi(&ui);
  StatusLine(0, "Compiling %s line %d", "a.c", 10);
  StatusLine(1, "%s", "attention");
  SuppressStatusLines();
  StatusLine(0, "hidden");
  StatusLine(1, "hidden");
  ResumeStatusLines();
  // The 2000 characters are cut to 1023, not refused.
  StatusLine(0, "%s", std::string(2000, 'x').c_str());
  SetUi(nullptr);
  ASSERT_EQ(ui.progressLines.size(), 2u);
  EXPECT_EQ(ui.progressLines[0], "Compiling a.c line 10");
  EXPECT_EQ(ui.progressLines[1].size(), 1023u);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "Status");
  EXPECT_EQ(ui.boxes[0].text, "attention");
}

}  // namespace

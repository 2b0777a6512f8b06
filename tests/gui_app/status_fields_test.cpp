/*
 * Drives a StatusBarModel through its setters and reads back the text of each field. The words
 * come from numbered texts in a resource module set up for the test, so the expected values depend
 * on that table alone. The model ignores its setters until EnableUpdates(true); after that a
 * setter stores its text, cut to the field's size, and passes it to onChanged. Field names and
 * sample texts are checked at the end.
 */
#include "gui/app/status_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/common/test_catalogue.h"

namespace {

// The module is declared before the bar, so its texts exist when the bar is built and until after
// it is destroyed.
class StatusFieldsTest : public testing::Test {
 protected:
  // The texts differ from each other, so that a setter using a wrong number is seen. 722 and 723
  // take the column and the line through %d.
  ScopedResourceModule module{{{717, "Ins"},
                               {718, "Ovr"},
                               {719, "Mod"},
                               {720, "IE"},
                               {721, "idle"},
                               {722, "C%d"},
                               {723, "L%d"},
                               {724, "stop"},
                               {735, "run"},
                               {736, "run-np"},
                               {740, "DI"}}};
  StatusBarModel bar;
};

// Each setter gives its field's text from the numbered texts.
TEST_F(StatusFieldsTest, SettersGiveTheFieldTexts) {
  // Without this call the setters would leave the fields blank and the rows that expect a text
  // would fail.
  bar.EnableUpdates(true);
  struct Case {
    std::function<void(StatusBarModel&)> set;
    StatusField field;
    std::string text;
  };
  // A position packs the line above the low 16 bits and the column in them: (3 << 16) | 14 gives
  // L3 and C14, and -1 blanks both. Activities outside 0 to 3 give a blank. With false the
  // priority shows its low byte in hex, so 0x1F3 becomes "IP=f3"; with true, 0 gives DI and 5
  // gives IE. A priority of -1 is blank either way.
  const Case cases[] = {
      {[](StatusBarModel& b) { b.SetPosition((3 << 16) | 14); }, StatusField::kLine, "L3"},
      {[](StatusBarModel& b) { b.SetPosition((3 << 16) | 14); }, StatusField::kColumn, "C14"},
      {[](StatusBarModel& b) { b.SetPosition(-1); }, StatusField::kLine, ""},
      {[](StatusBarModel& b) { b.SetPosition(-1); }, StatusField::kColumn, ""},
      {[](StatusBarModel& b) { b.SetModified(true); }, StatusField::kModified, "Mod"},
      {[](StatusBarModel& b) { b.SetModified(false); }, StatusField::kModified, ""},
      {[](StatusBarModel& b) { b.SetEditMode(true); }, StatusField::kEditMode, "Ins"},
      {[](StatusBarModel& b) { b.SetEditMode(false); }, StatusField::kEditMode, "Ovr"},
      {[](StatusBarModel& b) { b.SetActivity(0); }, StatusField::kActivity, "idle"},
      {[](StatusBarModel& b) { b.SetActivity(1); }, StatusField::kActivity, "stop"},
      {[](StatusBarModel& b) { b.SetActivity(2); }, StatusField::kActivity, "run"},
      {[](StatusBarModel& b) { b.SetActivity(3); }, StatusField::kActivity, "run-np"},
      {[](StatusBarModel& b) { b.SetActivity(4); }, StatusField::kActivity, ""},
      {[](StatusBarModel& b) { b.SetActivity(-1); }, StatusField::kActivity, ""},
      {[](StatusBarModel& b) { b.SetInterruptPriority(0x1F3, false); }, StatusField::kInterruptPriority, "IP=f3"},
      {[](StatusBarModel& b) { b.SetInterruptPriority(-1, false); }, StatusField::kInterruptPriority, ""},
      {[](StatusBarModel& b) { b.SetInterruptPriority(-1, true); }, StatusField::kInterruptPriority, ""},
      {[](StatusBarModel& b) { b.SetInterruptPriority(0, true); }, StatusField::kInterruptPriority, "DI"},
      {[](StatusBarModel& b) { b.SetInterruptPriority(5, true); }, StatusField::kInterruptPriority, "IE"},
      {[](StatusBarModel& b) { b.SetProject("demo"); }, StatusField::kProject, "demo"},
      {[](StatusBarModel& b) { b.SetMessage("COM1: 115200"); }, StatusField::kMessage, "COM1: 115200"},
  };
  for (const Case& c : cases) {
    bar.SetActivity(7);  // a text in every field first, so that a blank one is seen
    c.set(bar);
    EXPECT_EQ(bar.Text(c.field), c.text) << StatusFieldName(c.field);
  }
}

// Texts longer than a field's buffer are cut; before start-up enables the
// bar nothing reaches it, and the window is told of every text set.
TEST_F(StatusFieldsTest, CutsLongTextsAndDropsEarlyOnes) {
  std::vector<std::string> told;
  // Set before the first setter runs, so that an empty list proves the early text was not
  // reported.
  bar.onChanged = [&](StatusField field, const std::string& text) { told.push_back(std::string(StatusFieldName(field)) + "=" + text); };
  bar.SetProject("early");
  EXPECT_EQ(bar.Text(StatusField::kProject), "");
  EXPECT_TRUE(told.empty());
  bar.EnableUpdates(true);
  // 50 characters are cut to 35 and the 300 of the message to 239. The callback gets the cut text,
  // not the one passed in.
  bar.SetProject(std::string(50, 'p'));
  bar.SetMessage(std::string(300, 'm'));
  EXPECT_EQ(bar.Text(StatusField::kProject), std::string(35, 'p'));
  EXPECT_EQ(bar.Text(StatusField::kMessage), std::string(239, 'm'));
  EXPECT_EQ(told, (std::vector<std::string>{"project=" + std::string(35, 'p'), "message=" + std::string(239, 'm')}));
}

TEST_F(StatusFieldsTest, NamesAndSamples) {
  // Going from field to name and back must give the same field, so a field without a name of its
  // own fails here.
  for (int i = 0; i < kStatusFieldCount; ++i) {
    auto field = static_cast<StatusField>(i);
    EXPECT_EQ(StatusFieldByName(StatusFieldName(field)), field);
  }
  EXPECT_FALSE(StatusFieldByName("colour"));
  // The line's sample is 30000 put through text 723. A field with a fixed choice of words lists
  // each of them, and the message, which can be any text, has none.
  EXPECT_EQ(StatusFieldSamples(StatusField::kLine), std::vector<std::string>{"L30000"});
  EXPECT_EQ(StatusFieldSamples(StatusField::kEditMode), (std::vector<std::string>{"Ins", "Ovr"}));
  EXPECT_TRUE(StatusFieldSamples(StatusField::kMessage).empty());
}

}  // namespace

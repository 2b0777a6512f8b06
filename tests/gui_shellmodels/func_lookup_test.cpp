// The lookup dialog's and the browser's models over a small library of three
// described functions and an editor holding calls to them: the arguments read
// from the editor, stepping through the parameters, the call written as one
// undo step, and the browser's lists.
#include <gtest/gtest.h>

#include "gui/shellmodels/func_browser.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"
#include "tests/gui_shellmodels/lookup_fixture.h"

namespace {

TEST_F(LookupTest, ArgumentsOfTheCallAfterTheWord) {
  // Blanks and a line break before the call; inner commas in parentheses and
  // strings do not split.
  Editor("x = f  \n(x, (a,b), \"s,t\") + 1;\n");
  auto lookup = OpenAt(0, 4);
  EXPECT_EQ(lookup->Caption(), "Function: f");
  ASSERT_EQ(lookup->arguments(), (std::vector<std::string>{"x", " (a,b)", " \"s,t\""}));
  ASSERT_EQ(ui.boxes.size(), 1u);  // more arguments than parameters, told once
  EXPECT_EQ(ui.boxes[0].text, "too many arguments");
  lookup->SetParameterView(true);
  EXPECT_TRUE(lookup->Ok(lookup->ArgumentText()));
  EXPECT_EQ(EditorText(), "x = f(x, (a,b), \"s,t\") + 1;\n");
  // One undo step gives the text back.
  editor_->Undo();
  EXPECT_EQ(EditorText(), "x = f  \n(x, (a,b), \"s,t\") + 1;\n");
}

TEST_F(LookupTest, CommentsAndQuotesInsideArguments) {
  Editor("f(a /* ,) */, ')', b // x,)\n);\n");
  auto lookup = OpenAt(0, 0);
  EXPECT_EQ(lookup->arguments(), (std::vector<std::string>{"a /* ,) */", " ')'", " b // x,)\n"}));
}

TEST_F(LookupTest, CallsWrittenFromParameterNames) {
  struct Case {
    const char* text;
    int column;
    const char* written;
  } kCases[] = {
      {"f;", 0, "f(p1,p2);"},           // no call: the parameter names
      {"f();", 0, "f(p1,p2);"},         // an empty call: the same
      {"f(a);", 0, "f(a,p2);"},         // the missing ones from the names
      {"none;", 1, "none();"},          // no parameters
      {"vf(\"x\", 1, 2);", 0, "vf(\"x\", 1, 2);"},  // variable arguments all kept
      {"vf;", 0, "vf(fmt);"},           // the ellipsis has no name
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Editor(c.text);
    auto lookup = OpenAt(0, c.column);
    lookup->SetParameterView(true);
    EXPECT_TRUE(lookup->Ok(lookup->ArgumentText()));
    EXPECT_EQ(EditorText(), c.written);
  }
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(LookupTest, NumberPaneAndEmptyArgumentPane) {
  Editor("none;");
  auto none = OpenAt(0, 0);
  EXPECT_EQ(none->NumberText(), "  ");
  Editor("f(a, b);");
  auto lookup = OpenAt(0, 0);
  EXPECT_EQ(lookup->NumberText(), "1");
  EXPECT_EQ(lookup->TypeText(), "int");
  EXPECT_EQ(lookup->NameText(), "p1");
  EXPECT_EQ(lookup->DescriptionText(), "the first");
  lookup->Next("changed");
  EXPECT_EQ(lookup->NumberText(), "2");
  EXPECT_EQ(lookup->TypeText(), "char *");
  lookup->Next(" b");  // past the last of a fixed list: stays
  EXPECT_EQ(lookup->current(), 2);
  lookup->SetParameterView(true);
  // An emptied argument pane keeps the entry's text.
  EXPECT_EQ(lookup->BuildCall(""), "f(changed, b)");
}

TEST_F(LookupTest, VariableArgumentsGrowAndShrink) {
  Editor("vf(\"%d\");");
  auto lookup = OpenAt(0, 0);
  ASSERT_EQ(lookup->arguments().size(), 2u);  // the format and the ellipsis
  lookup->Next(lookup->ArgumentText());
  EXPECT_EQ(lookup->current(), 2);
  EXPECT_EQ(lookup->TypeText(), "...");
  lookup->Next("");  // forward from an empty one: nothing
  EXPECT_EQ(lookup->current(), 2);
  lookup->Next("x");  // past the last with a filled one: a further argument
  EXPECT_EQ(lookup->current(), 3);
  EXPECT_EQ(lookup->arguments().size(), 3u);
  EXPECT_EQ(lookup->TypeText(), "");
  lookup->Previous("");  // back from an empty last one: it goes
  EXPECT_EQ(lookup->current(), 2);
  EXPECT_EQ(lookup->arguments().size(), 2u);
  EXPECT_EQ(lookup->BuildCall("y"), "vf(\"%d\",y)");
}

TEST_F(LookupTest, NothingWrittenOutsideAnEditorsParameterView) {
  Editor("f(a, b);");
  const std::string before = EditorText();
  auto description = OpenAt(0, 0);  // the description view
  EXPECT_FALSE(description->Ok(""));
  // From the browser: lookup only, no caret.
  LookupOpening browsed{FindDescriptionEntry("f"), "f in " + ListDescriptions()[0].library, editor_.get(),
                        editor_.get(), true, -1};
  FuncLookupModel fromBrowser(browsed);
  EXPECT_EQ(fromBrowser.name(), "f");
  fromBrowser.SetParameterView(true);
  EXPECT_FALSE(fromBrowser.Ok("z"));
  // A pane that only shows text.
  editor_->lookup_only = true;
  auto readOnly = OpenAt(0, 0);
  readOnly->SetParameterView(true);
  EXPECT_FALSE(readOnly->Ok("z"));
  EXPECT_EQ(EditorText(), before);
}

TEST_F(LookupTest, TextChangedUnderTheDialogIsNotOverwritten) {
  Editor("f(a, b);\n");
  auto lookup = OpenAt(0, 0);
  lookup->SetParameterView(true);
  editor_->edit().ReplaceRange(PackPosition(0, 2), PackPosition(0, 3), "longer");
  EXPECT_FALSE(lookup->Ok("q"));
  EXPECT_EQ(EditorText(), "f(longer, b);\n");
  lookup->DetachEditor();
  EXPECT_FALSE(lookup->Ok("q"));
}

TEST_F(LookupTest, LongArgumentsAreWrittenBackWhole) {
  // Longer than an argument pane's 1023 characters: nothing of it is lost.
  std::string longArgument = "x";
  for (int i = 0; i < 3; ++i) longArgument += "\n   + " + std::string(400, 'y');
  Editor("f(" + longArgument + ", b);\n");
  auto lookup = OpenAt(0, 0);
  ASSERT_EQ(lookup->arguments()[0], longArgument);
  lookup->SetParameterView(true);
  EXPECT_TRUE(lookup->Ok(lookup->ArgumentText()));
  EXPECT_EQ(EditorText(), "f(" + longArgument + ", b);\n");
}

TEST_F(LookupTest, UnreadableBlockIsAFileError) {
  LookupOpening none{nullptr, "nothing", nullptr, nullptr, true, -1};
  EXPECT_THROW(FuncLookupModel model(none), xFileOpen);
}

TEST_F(LookupTest, BrowserLists) {
  FuncBrowserModel browser;
  EXPECT_EQ(browser.Categories(), std::vector<std::string>{"Library functions"});
  ASSERT_EQ(browser.entries().size(), 4u);
  EXPECT_EQ(browser.entries()[0].name, "deep");
  EXPECT_EQ(browser.entries()[3].name, "vf");
  EXPECT_EQ(browser.Libraries(), (std::vector<std::string>{"demo.lib", "deep.lib"}));
  // Deselecting the category empties the list; OK then keeps the last result.
  gBrowseResult = "before";
  browser.SelectCategory(false);
  EXPECT_TRUE(browser.entries().empty());
  EXPECT_FALSE(browser.Ok());
  EXPECT_EQ(gBrowseResult, "before");
  browser.SelectCategory(true);
  ASSERT_EQ(browser.entries().size(), 4u);
  browser.Select(2);
  EXPECT_TRUE(browser.Ok());
  EXPECT_EQ(gBrowseResult, browser.entries()[2].text);
  EXPECT_NE(FindDescriptionEntry(gBrowseResult), nullptr);
  browser.SetLibrary("demo");
  EXPECT_EQ(browser.entries().size(), 3u);
  browser.SetLibrary("other");
  EXPECT_TRUE(browser.entries().empty());
}

TEST_F(LookupTest, LongBrowseResultsFindTheirFunction) {
  FuncBrowserModel browser;
  browser.SetLibrary("deep.lib");
  ASSERT_EQ(browser.entries().size(), 1u);
  browser.Select(0);
  ASSERT_TRUE(browser.Ok());
  // Kept whole: a result cut to 127 characters would name no library.
  EXPECT_GT(gBrowseResult.size(), 127u);
  KModEntry* entry = FindDescriptionEntry(gBrowseResult);
  ASSERT_NE(entry, nullptr);
  LookupOpening opening{entry, gBrowseResult, nullptr, nullptr, true, -1};
  FuncLookupModel lookup(opening);
  EXPECT_EQ(lookup.Caption(), "Function: deep");
  EXPECT_EQ(lookup.description().description, "Deep.");
}

// The caption is the name after the caption's text, cut to 255 characters.
TEST_F(LookupTest, TheCaptionOfALongNameIsCut) {
  FuncBrowserModel browser;
  browser.SetLibrary("deep.lib");
  ASSERT_EQ(browser.entries().size(), 1u);
  browser.Select(0);
  ASSERT_TRUE(browser.Ok());
  KModEntry* entry = FindDescriptionEntry(gBrowseResult);
  ASSERT_NE(entry, nullptr);
  const std::string name(300, 'q');
  LookupOpening opening{entry, name, nullptr, nullptr, true, -1};
  FuncLookupModel lookup(opening);
  const std::string caption = lookup.Caption();
  EXPECT_EQ(caption.size(), 255u);
  EXPECT_EQ(caption, (LoadResString(kMsgFunctionCaption) + name).substr(0, 255));
}

}  // namespace

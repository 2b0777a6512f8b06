/*
 * Feeds single lines of text to ParseScriptLine and checks the parsed line or the error that comes
 * back. A result has three forms: a line, no line with an error text, and no line with an empty
 * error when there was nothing to do. Most tests walk a table that pairs a text with the fields
 * expected from it, and name that text in a failure. The last two tests check helpers beside the
 * parser: the reader of print requests and the lookup of commands by menu path.
 */
#include "gui/app/script_line.h"

#include <gtest/gtest.h>

#include "gui/app/command_table.h"
#include "gui/app/print_request.h"

namespace {

// Every action with its arguments, by menu path and by number.
TEST(ScriptLine, ParsesEveryAction) {
  // Fields left empty or 0 in a row are compared too, so a verb must leave alone the fields it
  // does not use.
  struct Case {
    const char* text;
    ScriptVerb verb;
    std::string value;
    std::string argument;
    int command;
  };
  const Case cases[] = {
      {"command File/Save As...", ScriptVerb::kCommand, "", "", 24334},
      {"command window/tile vertical", ScriptVerb::kCommand, "", "", 100},
      {"command 24333", ScriptVerb::kCommand, "", "", 24333},
      {"  key Ctrl+End  ", ScriptVerb::kKey, "Ctrl+End", "", 0},
      {"type a\\nb\\t\\\\c \\\"", ScriptVerb::kType, "a\nb\t\\c \"", "", 0},
      {"open examples/hello.c", ScriptVerb::kOpen, "examples/hello.c", "", 0},
      {"wait-idle", ScriptVerb::kWaitIdle, "", "", 0},
      {"expect-title Quillon Dist. 7.25P", ScriptVerb::kExpectTitle, "Quillon Dist. 7.25P", "", 0},
      {"expect-status line Line 3", ScriptVerb::kExpectStatus, "line", "Line 3", 0},
      {"expect-status modified", ScriptVerb::kExpectStatus, "modified", "", 0},
      {"print-window editor a.c", ScriptVerb::kPrintWindow, "editor", "a.c", 0},
      {"print-window dump", ScriptVerb::kPrintWindow, "dump", "", 0},
      {"screenshot out/x.png", ScriptVerb::kScreenshot, "out/x.png", "", 0},
      {"watch  s.count + 1 ", ScriptVerb::kWatch, "s.count + 1", "", 0},
      {"watch-delete", ScriptVerb::kWatchDelete, "", "", 0},
      {"evaluate buf[2]", ScriptVerb::kEvaluate, "buf[2]", "", 0},
      {"stdin hi there\\n", ScriptVerb::kStdin, "hi there\n", "", 0},
      {"dump 0E:E000", ScriptVerb::kDump, "0E:E000", "", 0},
      {"dump 2000 200", ScriptVerb::kDump, "2000", "200", 0},
      {"quit", ScriptVerb::kQuit, "", "", 0},
      {"lookup printf", ScriptVerb::kLookup, "printf", "", 0},
      {"lookup", ScriptVerb::kLookup, "", "", 0},
      {"insert-call", ScriptVerb::kInsertCall, "", "", 0},
      {"click id123", ScriptVerb::kClick, "id123", "", 0},
      {"browse string.lib", ScriptVerb::kBrowse, "string.lib", "", 0},
      {"print", ScriptVerb::kPrint, "", "", 0},
      {"print 2-3 copies=2", ScriptVerb::kPrint, "2-3 copies=2", "", 0},
      {"print selection", ScriptVerb::kPrint, "selection", "", 0},
      {"preview", ScriptVerb::kPreview, "", "", 0},
      {"print-to-pdf out/a.pdf", ScriptVerb::kPrintToPdf, "out/a.pdf", "", 0},
  };
  for (const Case& c : cases) {
    ScriptParse parse = ParseScriptLine(c.text);
    // ASSERT rather than EXPECT, because the checks below dereference parse.line. A failure here
    // ends the test, so later rows are not tried.
    ASSERT_TRUE(parse.line) << c.text << ": " << parse.error;
    EXPECT_EQ(parse.line->verb, c.verb) << c.text;
    EXPECT_EQ(parse.line->text, c.value) << c.text;
    EXPECT_EQ(parse.line->argument, c.argument) << c.text;
    EXPECT_EQ(parse.line->command, c.command) << c.text;
  }
}

TEST(ScriptLine, AnswersTakeFieldsAndAButton) {
  // Quotes let a value hold blanks, and a backslash keeps a quote inside it. A name with nothing
  // after its = is a field with an empty value, not an error.
  ScriptParse parse = ParseScriptLine("answer file=build/a.c text=\"two words \\\"q\\\"\" empty= ok");
  ASSERT_TRUE(parse.line) << parse.error;
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // The comparison depends on order: fields must come out as they were typed.
  EXPECT_EQ(parse.line->fields, (Fields{{"file", "build/a.c"}, {"text", "two words \"q\""}, {"empty", ""}}));
  EXPECT_EQ(parse.line->button, AnswerButton::kOk);
  const std::pair<const char*, AnswerButton> buttons[] = {
      {"answer cancel", AnswerButton::kCancel}, {"answer yes", AnswerButton::kYes}, {"answer no", AnswerButton::kNo},
      {"answer keep", AnswerButton::kKeep}};
  for (const auto& [text, button] : buttons) {
    ScriptParse p = ParseScriptLine(text);
    ASSERT_TRUE(p.line) << text;
    // A button alone is a whole answer and leaves no fields.
    EXPECT_TRUE(p.line->fields.empty());
    EXPECT_EQ(p.line->button, button) << text;
  }
}

// The debugger's lines: a wait with its seconds, a stop and a breakpoint at
// FILE:LINE (the last colon splits them).
TEST(ScriptLine, ParsesTheDebuggerLines) {
  // The file goes into the line's text, and the seconds or the line number into its number.
  struct Case {
    const char* text;
    ScriptVerb verb;
    std::string file;
    int number;
  };
  // A wait without seconds gets 10. For "a:b.c:7" the file is "a:b.c" and the number 7; splitting
  // at the first colon would leave "b.c:7", which is no number.
  const Case cases[] = {
      {"wait-stop", ScriptVerb::kWaitStop, "", 10},
      {"wait-stop 3", ScriptVerb::kWaitStop, "", 3},
      {"expect-stop examples/primes.c:22", ScriptVerb::kExpectStop, "examples/primes.c", 22},
      {"break a:b.c:7", ScriptVerb::kBreak, "a:b.c", 7},
      {"print-window output", ScriptVerb::kPrintWindow, "output", 0},
  };
  for (const Case& c : cases) {
    ScriptParse parse = ParseScriptLine(c.text);
    ASSERT_TRUE(parse.line) << c.text << ": " << parse.error;
    EXPECT_EQ(parse.line->verb, c.verb) << c.text;
    EXPECT_EQ(parse.line->text, c.file) << c.text;
    EXPECT_EQ(parse.line->number, c.number) << c.text;
  }
  // Zero is refused both as a wait and as a line number, and so is an empty file name before the
  // colon.
  for (const char* wrong : {"wait-stop 0", "wait-stop soon", "expect-stop primes.c", "expect-stop :4",
                            "break primes.c:0", "break primes.c:x", "break"}) {
    ScriptParse parse = ParseScriptLine(wrong);
    EXPECT_FALSE(parse.line) << wrong;
    EXPECT_FALSE(parse.error.empty()) << wrong;
  }
}

// Blank and comment lines are nothing; wrong lines say why.
TEST(ScriptLine, RefusesWrongLines) {
  // The empty error is what lets a caller tell a line to skip from a line to report.
  for (const char* nothing : {"", "   ", "# a comment"}) {
    ScriptParse parse = ParseScriptLine(nothing);
    EXPECT_FALSE(parse.line);
    EXPECT_TRUE(parse.error.empty()) << nothing;
  }
  // Among the refusals are words left over after a complete line ("quit now", "answer keep ok"), a
  // quote never closed, an unknown escape, digits with a letter behind them ("12x"), a length of 0
  // and a page range that runs backwards ("3-2").
  for (const char* wrong : {"command", "command File/No Such Item", "command 99999", "command Nomenu",
                            "key", "type", "type bad\\q", "answer", "answer maybe", "answer x=\"open ok",
                            "answer ok extra", "answer keep ok", "expect-status colour red", "print-window desk",
                            "screenshot", "quit now", "wait-idle 5", "dance", "watch", "watch-delete x", "evaluate",
                            "stdin", "stdin a\\q", "dump", "dump 100 0", "dump 100 12x", "dump 100 5 6",
                            "lookup two words", "insert-call x", "click", "click id1 id2", "browse", "print 3-2", "print 0", "print pages",
                            "print copies=0", "preview now", "print-to-pdf"}) {
    ScriptParse parse = ParseScriptLine(wrong);
    EXPECT_FALSE(parse.line) << wrong;
    EXPECT_FALSE(parse.error.empty()) << wrong;
  }
}

TEST(ScriptLine, PrintRequests) {
  struct Case {
    const char* text;
    PrintRequest want;
  };
  // Expected values are first page, last page, selection and copies. Pages 0 and 0 mean that no
  // range was given, a single page such as "4" gives 4 to 4, and copies is 1 unless given. The
  // last row shows that copies may come before the pages.
  const Case cases[] = {
      {"", {0, 0, false, 1}},
      {"4", {4, 4, false, 1}},
      {"2-5", {2, 5, false, 1}},
      {"selection copies=3", {0, 0, true, 3}},
      {"copies=2 1-2", {1, 2, false, 2}},
  };
  for (const Case& c : cases) {
    // A fresh request for each row, so that a value from the row before cannot hide one that was
    // not set.
    PrintRequest r;
    ASSERT_TRUE(ParsePrintRequest(c.text, &r)) << c.text;
    EXPECT_EQ(r.fromPage, c.want.fromPage) << c.text;
    EXPECT_EQ(r.toPage, c.want.toPage) << c.text;
    EXPECT_EQ(r.selection, c.want.selection) << c.text;
    EXPECT_EQ(r.copies, c.want.copies) << c.text;
  }
}

// Menu paths as the menus show them reach every command of the table.
TEST(ScriptLine, EveryCommandHasAMenuPath) {
  // Pointers are compared, so the lookup must return the table's own entry. Two commands with the
  // same shown path would fail here, since the lookup can give only one of them.
  for (const Command& c : Commands()) {
    std::string path = MenuTextShown(MenuTitle(c.menu)) + "/" + MenuTextShown(c.name);
    EXPECT_EQ(FindCommandByPath(path), &c) << path;
  }
  // A single & disappears from the shown text and a doubled one becomes one, so paths in scripts
  // are written as a user reads them.
  EXPECT_EQ(MenuTextShown("Save &As..."), "Save As...");
  EXPECT_EQ(MenuTextShown("A && B"), "A & B");
}

}  // namespace

/*
 * Turns one line of script text into a ScriptLine or an error, without carrying anything out.
 * ParseScriptLine trims the line, takes the verb off its front and goes to the branch for that
 * verb, which reads what is left in rest. The helpers work on views into the caller's text and
 * shorten them as they read; what the ScriptLine keeps is copied into its own strings. A result
 * with neither a line nor an error means there was nothing to do.
 */
#include "gui/app/script_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "gui/app/command_table.h"
#include "gui/app/print_request.h"
#include "gui/app/status_fields.h"

namespace {

constexpr std::array<std::string_view, 9> kWindowKinds = {"editor",   "messages", "registers", "stack",
                                                          "assembly", "watch",    "stdio",     "dump",
                                                          "output"};

// A carriage return is dropped at the end only, which lets lines with CRLF endings through.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word of s, taken off it.
std::string_view TakeWord(std::string_view& s) {
  // Both the word and the remainder come out without blanks around them, so callers can test the
  // remainder with empty() to learn whether more arguments follow. An empty s gives an empty word.
  s = Trim(s);
  std::size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
  return word;
}

// Resolves \n, \t, \" and \\; false on another escape or a lone backslash.
bool Unescape(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // Moves on to the escaped character; a backslash at the very end has none. On failure out
    // keeps what was resolved so far.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      default: return false;
    }
  }
  return true;
}

// A value: a quoted string or a word.
bool TakeValue(std::string_view& s, std::string& out) {
  // A bare word is taken as it stands, backslashes included; escapes count only inside quotes.
  // Nothing before the next blank is a valid empty value, as in "name= ok".
  if (s.empty() || s.front() != '"') {
    std::size_t end = s.find_first_of(" \t");
    out.assign(s.substr(0, end));
    s = end == std::string_view::npos ? std::string_view() : Trim(s.substr(end));
    return true;
  }
  std::size_t i = 1;
  // Steps over the character after each backslash, so an escaped quote does not end the string:
  // "a\"b" ends at its last quote and gives a"b. After a trailing backslash i can land one past
  // the size, which is why the test below uses >=.
  for (; i < s.size() && s[i] != '"'; ++i)
    if (s[i] == '\\') ++i;
  if (i >= s.size()) return false;
  if (!Unescape(s.substr(1, i - 1), out)) return false;
  s = Trim(s.substr(i + 1));
  return true;
}

// The missing line together with a reason is what marks an error.
ScriptParse Fail(std::string why) { return {std::nullopt, std::move(why)}; }

// The whole text must be a number above 0. A failed call may still have changed number, so callers
// give up the line then.
bool ParseNumber(std::string_view text, int& number) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  return ec == std::errc() && end == text.data() + text.size() && number > 0;
}

// FILE:LINE, the line a number from 1.
ScriptParse ParseFileLine(std::string_view verb, std::string_view rest, ScriptLine line) {
  // The last colon splits, so a drive letter stays with the file: "C:\a.c:12" gives "C:\a.c" and
  // 12. A colon at the front would leave no file name.
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || !ParseNumber(rest.substr(colon + 1), line.number))
    return Fail(std::string(verb) + " needs FILE:LINE");
  line.text.assign(rest.substr(0, colon));
  return {line, ""};
}

ScriptParse ParseCommand(std::string_view rest, ScriptLine line) {
  if (rest.empty()) return Fail("command needs a menu path or a number");
  int id = 0;
  // Only a rest that is a number from end to end is looked up as an ID; "12x" is tried as a menu
  // path. Either way the line carries the ID of the command found.
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
  const Command* command =
      ec == std::errc() && end == rest.data() + rest.size() ? FindCommand(id) : FindCommandByPath(rest);
  if (command == nullptr) return Fail("no such command: " + std::string(rest));
  line.command = command->id;
  return {line, ""};
}

ScriptParse ParseAnswer(std::string_view rest, ScriptLine line) {
  // Reads fields as long as an '=' comes before the next blank. In "name=a b=2 ok" this takes two
  // fields, then stops at "ok", which has no '='. TakeValue trims what it leaves, so the next name
  // starts at the front of rest.
  while (!rest.empty()) {
    std::size_t eq = rest.find('=');
    std::size_t blank = rest.find_first_of(" \t");
    if (eq == std::string_view::npos || (blank != std::string_view::npos && blank < eq)) break;
    std::string name(rest.substr(0, eq));
    rest.remove_prefix(eq + 1);
    std::string value;
    if (name.empty() || !TakeValue(rest, value)) return Fail("bad field in answer");
    line.fields.emplace_back(std::move(name), std::move(value));
  }
  static constexpr std::array<std::pair<std::string_view, AnswerButton>, 5> kButtons = {
      {{"ok", AnswerButton::kOk},
       {"cancel", AnswerButton::kCancel},
       {"yes", AnswerButton::kYes},
       {"no", AnswerButton::kNo},
       {"keep", AnswerButton::kKeep}}};
  std::string_view word = TakeWord(rest);
  auto it = std::find_if(kButtons.begin(), kButtons.end(), [&](const auto& b) { return b.first == word; });
  // An answer without a button gives an empty word, which matches no entry, so it fails here too.
  // Anything after the button is also an error.
  if (it == kButtons.end() || !rest.empty()) return Fail("answer ends with ok, cancel, yes, no or keep");
  line.button = it->second;
  return {line, ""};
}

}  // namespace

// The match is exact, case included.
bool IsWindowKind(std::string_view kind) {
  return std::find(kWindowKinds.begin(), kWindowKinds.end(), kind) != kWindowKinds.end();
}

ScriptParse ParseScriptLine(std::string_view text) {
  std::string_view rest = Trim(text);
  if (rest.empty() || rest.front() == '#') return {};
  std::string_view verb = TakeWord(rest);
  ScriptLine line;
  // This and the next lambdas refer to rest and line themselves, so they see rest as it is when
  // called, after the verb and any further words were taken off.
  auto needsText = [&](ScriptVerb v, const char* what) -> ScriptParse {
    if (rest.empty()) return Fail(std::string(verb) + " needs " + what);
    line.verb = v;
    line.text.assign(rest);
    return {line, ""};
  };
  // The rest of the line with its escapes resolved.
  auto escapedText = [&](ScriptVerb v) -> ScriptParse {
    line.verb = v;
    // The line was trimmed before, so plain blanks at either end of the text are not part of it.
    if (rest.empty() || !Unescape(rest, line.text))
      return Fail(std::string(verb) + " needs text (escapes \\n \\t \\\\ \\\")");
    return {line, ""};
  };
  auto noArguments = [&](ScriptVerb v) -> ScriptParse {
    if (!rest.empty()) return Fail(std::string(verb) + " takes no arguments");
    line.verb = v;
    return {line, ""};
  };
  if (verb == "command") {
    // The verb is set before the call because the helper gets a copy of the line and returns that
    // copy.
    line.verb = ScriptVerb::kCommand;
    return ParseCommand(rest, line);
  }
  if (verb == "key") return needsText(ScriptVerb::kKey, "a key sequence");
  if (verb == "type") return escapedText(ScriptVerb::kType);
  if (verb == "answer") {
    line.verb = ScriptVerb::kAnswer;
    return ParseAnswer(rest, line);
  }
  if (verb == "open") return needsText(ScriptVerb::kOpen, "a file");
  if (verb == "wait-idle") return noArguments(ScriptVerb::kWaitIdle);
  if (verb == "expect-title") return needsText(ScriptVerb::kExpectTitle, "a title");
  // A name from a known set, then the rest of the line.
  auto named = [&](ScriptVerb v, bool known, std::string_view name, const char* what) -> ScriptParse {
    // The name is already off rest, so what remains becomes the argument; it may be empty, and no
    // error is raised for that.
    if (!known) return Fail(std::string("no such ") + what + ": " + std::string(name));
    line.verb = v;
    line.text.assign(name);
    line.argument.assign(rest);
    return {line, ""};
  };
  if (verb == "expect-status") {
    std::string_view field = TakeWord(rest);
    return named(ScriptVerb::kExpectStatus, StatusFieldByName(field).has_value(), field, "status field");
  }
  if (verb == "print-window") {
    std::string_view kind = TakeWord(rest);
    return named(ScriptVerb::kPrintWindow, IsWindowKind(kind), kind, "window kind");
  }
  if (verb == "watch") return needsText(ScriptVerb::kWatch, "an expression");
  if (verb == "watch-delete") return noArguments(ScriptVerb::kWatchDelete);
  if (verb == "evaluate") return needsText(ScriptVerb::kEvaluate, "an expression");
  if (verb == "stdin") return escapedText(ScriptVerb::kStdin);
  if (verb == "dump") {
    line.verb = ScriptVerb::kDump;
    line.text.assign(TakeWord(rest));
    line.argument.assign(TakeWord(rest));
    long count = 0;
    // The count is parsed only to check it; the line carries it as text. from_chars fails on an
    // empty text, so a count left out has its own test below. "dump 8000 16" gives the text "8000"
    // and the argument "16"; the address itself is only tested for being there.
    auto [end, ec] = std::from_chars(line.argument.data(), line.argument.data() + line.argument.size(), count);
    if (line.text.empty() || !rest.empty() ||
        (!line.argument.empty() && (ec != std::errc() || end != line.argument.data() + line.argument.size() || count <= 0)))
      return Fail("dump needs an address and may have a count of bytes");
    return {line, ""};
  }
  if (verb == "screenshot") return needsText(ScriptVerb::kScreenshot, "a file");
  if (verb == "quit") return noArguments(ScriptVerb::kQuit);
  if (verb == "lookup") {
    line.verb = ScriptVerb::kLookup;
    // An empty rest is allowed here, unlike for click below.
    line.text.assign(rest);
    if (line.text.find_first_of(" \t") != std::string::npos) return Fail("lookup takes one word");
    return {line, ""};
  }
  if (verb == "insert-call") return noArguments(ScriptVerb::kInsertCall);
  if (verb == "click") {
    line.verb = ScriptVerb::kClick;
    line.text.assign(rest);
    if (line.text.empty() || line.text.find_first_of(" \t") != std::string::npos) return Fail("click takes a button's name");
    return {line, ""};
  }
  if (verb == "browse") return needsText(ScriptVerb::kBrowse, "a library");
  if (verb == "print") {
    // The request serves only as a check and is dropped; the line keeps the pages as text.
    PrintRequest request;
    if (!ParsePrintRequest(rest, &request)) return Fail("print takes N, N-M or selection, and copies=N");
    line.verb = ScriptVerb::kPrint;
    line.text.assign(rest);
    return {line, ""};
  }
  if (verb == "preview") return noArguments(ScriptVerb::kPreview);
  if (verb == "print-to-pdf") return needsText(ScriptVerb::kPrintToPdf, "a file");
  if (verb == "wait-stop") {
    line.verb = ScriptVerb::kWaitStop;
    // The default stands when no number follows.
    line.number = 10;
    if (!rest.empty() && !ParseNumber(rest, line.number)) return Fail("wait-stop takes a number of seconds");
    return {line, ""};
  }
  if (verb == "expect-stop") {
    line.verb = ScriptVerb::kExpectStop;
    return ParseFileLine(verb, rest, line);
  }
  if (verb == "break") {
    line.verb = ScriptVerb::kBreak;
    return ParseFileLine(verb, rest, line);
  }
  return Fail("unknown action " + std::string(verb));
}

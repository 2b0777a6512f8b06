/*
 * Turns script lines for the watch, stdio and dump windows into calls on the DataWindowSet and
 * prints the text that comes back. Failure travels as a returned sentence, empty meaning done, so
 * what the set's methods answer passes through unchanged. Typed input goes to the stdio window as
 * key events, not straight to the board.
 */
#include "gui/shell/data_window_script.h"

#include <vector>

#include <QPointer>

#include "gui/shell/data_window_set.h"
#include "gui/shell/script_keys.h"
#include "gui/widgets/data_windows.h"

namespace {

void Print(std::FILE* out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(out, "%s\n", line.c_str());
}

// Keys typed into the stdio window; a line feed is the Enter key.
std::string TypeIntoStdio(DataWindowSet& windows, const std::string& text) {
  // Checked before the window is shown, because showStdioWindow opens one even without a session.
  if (windows.port() == nullptr) return kNoSession;
  QPointer<StdioWindow> window = windows.showStdioWindow();
  for (char c : text) {
    if (c == '\n')
      SendKeyClick(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    else
      SendCharacter(window, c);
    // The link failed as the board was told of the key: the session ended.
    if (windows.port() == nullptr || window == nullptr) return kNoSession;
  }
  return {};
}

}  // namespace

// False means only that the kind is unknown; a known kind whose window is closed still gives true,
// with the reason in why.
bool PrintDataWindow(DataWindowSet& windows, const std::string& kind, std::FILE* out, std::string* why) {
  if (kind != "watch" && kind != "stdio" && kind != "dump") return false;
  std::vector<std::string> lines;
  if (windows.windowText(kind, &lines))
    Print(out, lines);
  else
    *why = "no such window";
  return true;
}

std::string RunDataWindowLine(DataWindowSet& windows, const ScriptLine& line, std::FILE* out) {
  switch (line.verb) {
    case ScriptVerb::kWatch: return windows.addWatch(line.text);
    case ScriptVerb::kWatchDelete: return windows.deleteNewestWatch();
    case ScriptVerb::kEvaluate: return windows.evaluate(line.text);
    case ScriptVerb::kStdin: return TypeIntoStdio(windows, line.text);
    case ScriptVerb::kDump: {
      std::vector<std::string> lines;
      // No argument gives 0, for which dump returns the window's own lines.
      const long count = line.argument.empty() ? 0 : std::stol(line.argument);
      std::string why = windows.dump(line.text, count, &lines);
      if (why.empty()) Print(out, lines);
      return why;
    }
    default: return "not a line of the data windows";
  }
}

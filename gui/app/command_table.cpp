/*
 * Answers the shell's questions about commands from one constant array: which exist, how their
 * menu text and key read, and whether they may run or carry a check mark now. A row points to
 * small predicates that read the AppState passed in and keep nothing, so the answer follows the
 * state at the moment of asking. Lookups by number or by menu path scan the array from the top and
 * return pointers into it, which stay valid for the whole run. A second, smaller table links the
 * rows that have no menu entry to the row that shows their key.
 */
#include "gui/app/command_table.h"

#include <algorithm>
#include <array>
#include <strings.h>

namespace {

// ---------------------------------------------------------------- rules

bool Always(const AppState&) { return true; }
// True while the program is stopped and while it runs, so commands under this rule stay enabled in
// both states; Stopped and Running split the two.
bool Debugging(const AppState& s) { return s.debug != DebugState::kIdle; }
bool NotDebugging(const AppState& s) { return s.debug == DebugState::kIdle; }
bool Stopped(const AppState& s) { return s.debug == DebugState::kStopped; }
bool Running(const AppState& s) { return s.debug == DebugState::kRunning; }
bool EditorOpen(const AppState& s) { return s.editorOpen; }
bool EditorOpenAndStopped(const AppState& s) { return s.editorOpen && Stopped(s); }
bool EditorFocused(const AppState& s) { return s.editorFocused; }
// Focus is part of the rule: an editor with unsaved changes that lies behind another window does
// not enable Save.
bool EditorModified(const AppState& s) { return s.editorFocused && s.editorModified; }
bool PaneFocused(const AppState& s) { return s.paneFocused; }
bool CanPrint(const AppState& s) { return s.childWindowOpen && s.printerUsable; }
bool ChildOpen(const AppState& s) { return s.childWindowOpen; }
bool MessageWindowOpen(const AppState& s) { return s.messageWindowOpen; }
bool DebugEditorOpen(const AppState& s) { return s.debugEditorOpen; }
bool CanCompile(const AppState& s) { return s.editorOpen && !s.compileRunning; }
bool CanTargetless(const AppState& s) { return s.editorOpen && s.boardChosen; }
bool NotTcp(const AppState& s) { return !s.tcpLink; }
// The same three conditions do not bind command 74, whose rule is Always. With includeRst28 false,
// for example, Run (61) is disabled while F5 still reaches its own command.
bool CanRun(const AppState& s) {
  return s.editorOpen && s.runMode == RunMode::kStartAfterLoad && s.includeRst28;
}
// A pending rebuild blocks reading unless the program was loaded without being started. With the
// link open and rebuildPending set, kStartAfterLoad gives false and kLoadedNotStarted gives true;
// with the link closed the answer is false in either mode.
bool CanReadBoard(const AppState& s) {
  return s.linkOpen && (!s.rebuildPending || s.runMode == RunMode::kLoadedNotStarted);
}
bool CanRemoveBreakpoints(const AppState& s) { return Debugging(s) && s.breakpointsSet; }
bool CanOpenProject(const AppState& s) { return NotDebugging(s); }
bool CanOpenDefaultProject(const AppState& s) { return NotDebugging(s) && !s.projectIsDefault; }
// The debug state plays no part here, unlike in the rules for opening a project, so a project can
// be saved in the middle of a session.
bool CanSaveProject(const AppState& s) { return !s.projectIsFactory; }

// The check rules report a setting as it is, apart from whether the command is enabled: over TCP,
// Include RST 28 is disabled by NotTcp yet keeps its check mark.
bool Rst28Checked(const AppState& s) { return s.includeRst28; }
bool BiosChecked(const AppState& s) { return s.includeBios; }
bool ToolBarChecked(const AppState& s) { return s.toolBarOn; }
bool Regs32Checked(const AppState& s) { return s.show32BitRegs; }
bool VerboseChecked(const AppState& s) { return s.verboseDisassembly; }
bool QuendleChecked(const AppState& s) { return s.assumeQuendleCpu; }

// ---------------------------------------------------------------- the table

using M = CommandMenu;

// Rules for a new row: its number must be unique, since FindCommand returns the first match, and
// so must its shown name within its menu, for FindCommandByPath. The enabled rule may not be null
// because it is called without a test, and a missing shortcut is written "" because its first
// character is read. Only the checked rule may be null.
const Command kCommands[] = {
    // File
    {24331, M::kFile, "&New", "Ctrl+N", Always, nullptr},
    {24332, M::kFile, "&Open...", "Ctrl+O", Always, nullptr},
    {24333, M::kFile, "&Save", "Ctrl+S", EditorModified, nullptr},
    {24334, M::kFile, "Save &As...", "", EditorFocused, nullptr},
    {26, M::kFile, "&Close", "Ctrl+F4", EditorFocused, nullptr},
    {24337, M::kFile, "&Print...", "Ctrl+P", CanPrint, nullptr},
    {24338, M::kFile, "Print Set&up...", "", CanPrint, nullptr},
    {24340, M::kFile, "Print Pre&view", "", CanPrint, nullptr},
    {200, M::kFile, "Create P&roject...", "", Always, nullptr},
    {201, M::kFile, "Open Pro&ject...", "", CanOpenProject, nullptr},
    {202, M::kFile, "&Default Project", "", CanOpenDefaultProject, nullptr},
    {204, M::kFile, "Save Projec&t", "", CanSaveProject, nullptr},
    {205, M::kFile, "Sav&e Project As...", "", Always, nullptr},
    // The recent files: the shell shows those the list holds, "&N name".
    {10, M::kFile, "Recent File &1", "", Always, nullptr},
    {11, M::kFile, "Recent File &2", "", Always, nullptr},
    {12, M::kFile, "Recent File &3", "", Always, nullptr},
    {13, M::kFile, "Recent File &4", "", Always, nullptr},
    {14, M::kFile, "Recent File &5", "", Always, nullptr},
    {15, M::kFile, "Recent File &6", "", Always, nullptr},
    {16, M::kFile, "Recent File &7", "", Always, nullptr},
    {17, M::kFile, "Recent File &8", "", Always, nullptr},
    {18, M::kFile, "Recent File &9", "", Always, nullptr},
    {24310, M::kFile, "E&xit", "Alt+X", Always, nullptr},
    // Edit
    {34, M::kEdit, "&Undo", "Ctrl+Z", EditorFocused, nullptr},
    {35, M::kEdit, "&Redo", "Ctrl+Y", EditorFocused, nullptr},
    {31, M::kEdit, "Cu&t", "Ctrl+X", Always, nullptr},
    {32, M::kEdit, "&Copy", "Ctrl+C", Always, nullptr},
    {33, M::kEdit, "&Paste", "Ctrl+V", Always, nullptr},
    {40, M::kEdit, "&Find...", "Ctrl+F", EditorFocused, nullptr},
    {41, M::kEdit, "R&eplace...", "Ctrl+H", EditorFocused, nullptr},
    {42, M::kEdit, "Search &Again", "F3", PaneFocused, nullptr},
    {43, M::kEdit, "&Go to Line...", "Ctrl+G", PaneFocused, nullptr},
    {46, M::kEdit, "Function &Help", "Ctrl+F1", Always, nullptr},
    {44, M::kEdit, "Pre&vious Message", "Alt+F7", MessageWindowOpen, nullptr},
    {45, M::kEdit, "&Next Message", "Alt+F8", MessageWindowOpen, nullptr},
    // Compile
    {1250, M::kCompile, "&Compile", "F9", CanCompile, nullptr},
    {51, M::kCompile, "Compile to &File", "Ctrl+F9", EditorOpen, nullptr},
    {57, M::kCompile, "&Targetless Compile", "", CanTargetless, nullptr},
    {59, M::kCompile, "Select Targetless &Board...", "", Always, nullptr},
    {55, M::kCompile, "&Reload BIOS", "", NotTcp, nullptr},
    {70, M::kCompile, "Reload BIOS (Tool Bar)", "", NotTcp, nullptr},
    {56, M::kCompile, "Include RST &28", "", NotTcp, Rst28Checked},
    {58, M::kCompile, "Include BI&OS", "", Always, BiosChecked},
    {109, M::kCompile, "Compile &Information", "", Always, nullptr},
    // Run
    {61, M::kRun, "&Run", "", CanRun, nullptr},
    {74, M::kRun, "Run (Checked)", "F5", Always, nullptr},
    {62, M::kRun, "Run &without Polling", "Alt+F5", EditorOpenAndStopped, nullptr},
    {66, M::kRun, "&Trace Into", "F7", Stopped, nullptr},
    {65, M::kRun, "&Step Over", "F8", Stopped, nullptr},
    {77, M::kRun, "Source Trace &Into", "Shift+F7", Stopped, nullptr},
    {76, M::kRun, "Source Step &Over", "Shift+F8", Stopped, nullptr},
    {60, M::kRun, "Reset Pro&gram", "Ctrl+F2", Stopped, nullptr},
    {63, M::kRun, "Sto&p", "Ctrl+Pause", Running, nullptr},
    {30, M::kRun, "Stop &Debugging", "", DebugEditorOpen, nullptr},
    {71, M::kRun, "Toggle Po&lling", "", Debugging, nullptr},
    {73, M::kRun, "&Close Connection", "", Always, nullptr},
    {69, M::kRun, "Interrupt Priorit&y", "", Stopped, nullptr},
    {67, M::kRun, "Toggle &Breakpoint", "F2", Debugging, nullptr},
    {68, M::kRun, "Toggle RST 20 Breakpoint", "Alt+F2", Debugging, nullptr},
    {75, M::kRun, "Remove &All Breakpoints", "", CanRemoveBreakpoints, nullptr},
    // Inspect
    {80, M::kInspect, "&Add Watch...", "Ctrl+W", Debugging, nullptr},
    {81, M::kInspect, "&Update Watches", "Ctrl+U", Debugging, nullptr},
    {83, M::kInspect, "Ru&n Watches", "", Debugging, nullptr},
    {84, M::kInspect, "&Disassemble at...", "", CanReadBoard, nullptr},
    {85, M::kInspect, "Disassemble at &Caret", "", Debugging, nullptr},
    {86, M::kInspect, "Dum&p at...", "", CanReadBoard, nullptr},
    {103, M::kInspect, "&Message Window", "", Always, nullptr},
    {104, M::kInspect, "&Watch Window", "", Debugging, nullptr},
    {105, M::kInspect, "&Stdio Window", "", Debugging, nullptr},
    {106, M::kInspect, "Ass&embly Window", "", Debugging, nullptr},
    {107, M::kInspect, "&Register Window", "", Debugging, nullptr},
    {108, M::kInspect, "Stac&k Window", "", Debugging, nullptr},
    // Options
    {90, M::kOptions, "&Editor...", "", Always, nullptr},
    {91, M::kOptions, "&Compiler...", "", Always, nullptr},
    {92, M::kOptions, "&Debugger...", "", Always, nullptr},
    {94, M::kOptions, "&Memory...", "", Always, nullptr},
    {95, M::kOptions, "&Reserve...", "", Always, nullptr},
    {96, M::kOptions, "Communica&tions...", "", Always, nullptr},
    {97, M::kOptions, "Dis&play...", "", Always, nullptr},
    {98, M::kOptions, "&Save Options", "", Always, nullptr},
    {124, M::kOptions, "Tool &Bar", "", Always, ToolBarChecked},
    {145, M::kOptions, "&32-bit Registers", "", Always, Regs32Checked},
    {146, M::kOptions, "&Verbose Disassembly", "", Always, VerboseChecked},
    {147, M::kOptions, "Assume &Quendle CPU", "", Always, QuendleChecked},
    // Window
    {24361, M::kWindow, "&Cascade", "", ChildOpen, nullptr},
    {99, M::kWindow, "Tile &Horizontal", "", ChildOpen, nullptr},
    {100, M::kWindow, "&Tile Vertical", "", ChildOpen, nullptr},
    {102, M::kWindow, "Arrange &Icons", "", ChildOpen, nullptr},
    // Help
    {120, M::kHelp, "&Contents", "", Always, nullptr},
    // Help on the focused pane or dialog; without one, the contents.
    {123, M::kHelp, "&Help", "F1", Always, nullptr},
    {121, M::kHelp, "&Topic Search", "", Always, nullptr},
    {47, M::kHelp, "&Instruction Help", "Shift+F1", Always, nullptr},
    {122, M::kHelp, "Technical &Support", "", Always, nullptr},
    {195, M::kHelp, "&Documentation", "", Always, nullptr},
    {196, M::kHelp, "&Keywords", "", Always, nullptr},
    {197, M::kHelp, "&Operators", "", Always, nullptr},
    {198, M::kHelp, "&Functions", "", Always, nullptr},
    {2009, M::kHelp, "&About...", "", Always, nullptr},
    {2010, M::kHelp, "Tip of the Da&y", "", Always, nullptr},
};

// The variants without a menu entry, each with the menu command whose entry
// stands for it.
struct EntryVariant {
  // Both fields hold command numbers from kCommands, not positions in it.
  int variant;
  int entry;
};
// Run (61) has no key of its own and so shows the F5 of 74. Neither 55 nor 70 has a key, so the
// pair only keeps the second Reload BIOS out of the menu.
constexpr EntryVariant kEntryVariants[] = {{74, 61}, {70, 55}};

// Indexed by the value of CommandMenu, so the order must follow the enumerators. Too many titles
// fail to compile, but one too few would leave a null pointer in the last place.
constexpr std::array<const char*, kMenuCount> kMenuTitles = {"&File", "&Edit",    "&Compile", "&Run",
                                                             "&Inspect", "&Options", "&Window", "&Help"};

}  // namespace

std::span<const Command> Commands() { return kCommands; }

// The address returned is that of the table's own row, so callers may keep it but must not free
// it.
const Command* FindCommand(int id) {
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [id](const Command& c) { return c.id == id; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

// A doubled mark stands for a real ampersand: "A&&B" gives "A&B". A mark at the very end has
// nothing to underline and is kept, so "A&" stays "A&".
std::string MenuTextShown(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Steps onto the character after the mark, which is then copied without being tested; that is
    // how the second of two marks survives.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown.push_back(text[i]);
  }
  return shown;
}

// Splits at the first slash, so any later slash belongs to the item's name. A path with no slash
// matches nothing.
const Command* FindCommandByPath(std::string_view path) {
  std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return nullptr;
  // The parts are copied into strings because strcasecmp needs a terminating null, which a piece
  // of a string_view does not have.
  std::string menu(path.substr(0, slash));
  std::string item(path.substr(slash + 1));
  for (const Command& c : kCommands) {
    // Marks are removed from the table's texts only, so a path written with '&' does not match.
    // Names are compared whole, dots included: "file/save" finds 24333, while "File/Save As"
    // without its dots finds nothing. Recent files answer to their names here, such as
    // "File/Recent File 1", not to the file names the shell shows.
    if (strcasecmp(MenuTextShown(MenuTitle(c.menu)).c_str(), menu.c_str()) == 0 &&
        strcasecmp(MenuTextShown(c.name).c_str(), item.c_str()) == 0)
      return &c;
  }
  return nullptr;
}

// Only the variant column is searched: 74 and 70 give false, while 61 and 55, which stand for
// them, give true.
bool HasMenuEntry(const Command& command) {
  return std::none_of(std::begin(kEntryVariants), std::end(kEntryVariants),
                      [&](const EntryVariant& v) { return v.variant == command.id; });
}

// For 61 the own shortcut is empty, the pair {74, 61} matches, and the result is "F5". For 55 the
// search leads to 70, whose shortcut is empty too.
const char* MenuEntryShortcut(const Command& command) {
  if (command.shortcut[0] != '\0') return command.shortcut;
  // The result of FindCommand is used without a null test, so a number entered as a variant must
  // have a row in kCommands.
  for (const EntryVariant& v : kEntryVariants)
    if (v.entry == command.id) return FindCommand(v.variant)->shortcut;
  return "";
}

// A running command disables even the rows whose rule is Always, and the row's own rule is then
// not called.
bool IsCommandEnabled(const Command& command, const AppState& state) {
  return !state.commandRunning && command.enabled(state);
}

// commandRunning is left out on purpose of the result: a check mark stays visible while a command
// body runs.
bool IsCommandChecked(const Command& command, const AppState& state) {
  return command.checked != nullptr && command.checked(state);
}

// The index is not range-checked; the argument must be one of the eight enumerators.
const char* MenuTitle(CommandMenu menu) { return kMenuTitles[static_cast<std::size_t>(menu)]; }

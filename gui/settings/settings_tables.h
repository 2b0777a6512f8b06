// The descriptor tables of the settings records: every key of the settings
// store with its section, type, default and range, in the order it is written.
#pragma once

#include <array>

#include "gui/settings/setting_table.h"
#include "platform/resource_module.h"

// A section name is the last part of the path that SettingsKeyPath builds, so with the version
// text 7.25P this one ends in 7.25P\Quillon. The names are part of the stored data: after a change
// here, values saved under the old name are no longer found. The names of the editor and
// environment sections are in settings_options.h.
inline constexpr const char* kSectionMain = "Quillon";
inline constexpr const char* kSectionComm = "Quillon Communications";
inline constexpr const char* kSectionCompiler = "Quillon Compiler";
inline constexpr const char* kSectionMessage = "Quillon Message Window";
inline constexpr const char* kSectionWatch = "Quillon Watch Window";
// A section may be spread over several tables. This one has its look in kDisplayLookTable, its
// behaviour in kStdioTable and its window in kPlacementTable, so a new key must differ from the
// section's keys in all three.
inline constexpr const char* kSectionStdio = "Quillon Stdio Window";
inline constexpr const char* kSectionAssembly = "Quillon Assembly Window";
inline constexpr const char* kSectionDump = "Quillon Dump Window";
inline constexpr const char* kSectionRegister = "Quillon Register Window";
inline constexpr const char* kSectionStack = "Quillon Stack Window";
// This section has a look in kDisplayLookTable but no entry in kPlacementTable, and
// DisplaySettings has no placement slot for it.
inline constexpr const char* kSectionLookup = "Quillon Library Lookup Window";
inline constexpr const char* kSectionPersonality = "Quillon Personality";
inline constexpr const char* kSectionLayout = "Quillon Download Configuration";
inline constexpr const char* kSectionFiles = "Quendle Specific File Locations";

// The bounds of the "Tabs" entry in kEditorTable, whose default of 3 must stay between them. They
// have the type of EditorSettings::tabSize, so a value within them fits the member.
inline constexpr i16 kMinTabSize = 1;
inline constexpr i16 kMaxTabSize = 32;

// The compiler's limits and switch kept in the store, through its setters.
i32 StoredMaxErrors();
// Each getter and setter pair is joined into one SettingAccessor, getter first, which stands in a
// table entry where other entries have a pointer to a record member. The value then lives with the
// compiler and not in a settings record.
void StoreMaxErrors(i32 value);
i32 StoredMaxSeriousWarnings();
void StoreMaxSeriousWarnings(i32 value);
i32 StoredMaxTrivialWarnings();
void StoreMaxTrivialWarnings(i32 value);
// Unlike the three limits above, which are stored in kSectionMain through kMainTable, this one
// belongs to kCompilerTable and kSectionCompiler.
i32 StoredNoBouncers();
void StoreNoBouncers(i32 value);
// The compiler's and the build's own switches and table size.
i32 StoredStringLiteralOpt();
void StoreStringLiteralOpt(i32 value);
i32 StoredStorageClassWarning();
void StoreStorageClassWarning(i32 value);
i32 StoredZeroPadBinFile();
void StoreZeroPadBinFile(i32 value);
i32 StoredIncludeTimeStamp();
void StoreIncludeTimeStamp(i32 value);
i32 StoredFuncProtoTableSize();
void StoreFuncProtoTableSize(i32 value);

namespace setting_entry {

// R has to be named at the call, because it cannot be deduced when the member is a
// SettingAccessor; M is deduced and may be a member pointer or an accessor. Both forms end in the
// same SettingField<R>, which lets them stand side by side in one array.
template <class R, class M>
constexpr SettingField<R> Switch(const char* section, const char* key, M member, i32 def, u16 flags = 0) {
  // The inner braces are positional: section, key, type, numeric default, text default, minimum,
  // maximum, flags. A switch has no text default, so null stands there, and its range is left as
  // wide as an i32.
  return {{section, key, SettingType::kSwitch, def, nullptr, INT32_MIN, INT32_MAX, flags}, member};
}
// The flags come before the range, so an entry with a range and no flags must still pass a 0 for
// them. "Max Errors" ends in 10, 0, 1, INT16_MAX: default 10, no flags, values from 1 to 32767.
// "Negotiated Baud Start" ends in 460800, 0, 1 and so has a minimum of 1 and no maximum below
// INT32_MAX.
template <class R, class M>
constexpr SettingField<R> Number(const char* section, const char* key, M member, i32 def, u16 flags = 0,
                                 i32 minimum = INT32_MIN, i32 maximum = INT32_MAX) {
  return {{section, key, SettingType::kNumber, def, nullptr, minimum, maximum, flags}, member};
}
// The tables are constexpr objects, so the section, key and default given here must point to
// storage that lasts as long as the program, as string literals do. The size of the target is not
// part of the entry's description; it follows from the member's array type.
template <class R, class M>
constexpr SettingField<R> Text(const char* section, const char* key, M member, const char* def, u16 flags = 0) {
  return {{section, key, SettingType::kText, 0, def, INT32_MIN, INT32_MAX, flags}, member};
}
// For members made of several values, such as a PaneDisplayOptions with its font and four colours.
// The entry carries no default, range or flags of its own; the type alone says how the member is
// handled.
template <class R, class M>
constexpr SettingField<R> Composite(const char* section, const char* key, SettingType type, M member) {
  return {{section, key, type, 0, nullptr, INT32_MIN, INT32_MAX, 0}, member};
}

}  // namespace setting_entry

// The lambda is called on the spot, which keeps the using directive and the short names out of the
// header's scope. std::array deduces its length from the entries, so a new one needs no count
// changed, but all of them must be SettingField<R> for the same R.
inline constexpr std::array kMainTable = [] {
  using namespace setting_entry;
  using R = MainSettings;
  constexpr const char* s = kSectionMain;
  // The error limit starts at 1 while the two warning limits start at 0, so a stored 0 is in range
  // for the warnings but not for the errors. The four kFrameRect entries give the rectangle 0, 0,
  // 640, 480 as edges, not as a position and a size.
  return std::array{
      Text<R>(s, "Resource Module", &R::resourceModule, kDefaultResourceModule, kCurrentDefault),
      Text<R>(s, "Executable Directory", &R::programDir, "", kWriteOnly),
      Switch<R>(s, "ToolBarOn", &R::toolBarOn, 1),
      Switch<R>(s, "Show32BitRegs", &R::show32BitRegs, 1),
      Switch<R>(s, "VerboseDisassembly", &R::verboseDisassembly, 1),
      Switch<R>(s, "Assume Quendle CPU", &R::assumeQuendleCpu, 1),
      // The compiler keeps its limits in 16 bits.
      Number<R>(s, "Max Errors", SettingAccessor{StoredMaxErrors, StoreMaxErrors}, 10, 0, 1, INT16_MAX),
      Number<R>(s, "Max Serious Warnings", SettingAccessor{StoredMaxSeriousWarnings, StoreMaxSeriousWarnings}, 5, 0,
                0, INT16_MAX),
      Number<R>(s, "Max Trivial Warnings", SettingAccessor{StoredMaxTrivialWarnings, StoreMaxTrivialWarnings}, 5, 0,
                0, INT16_MAX),
      Number<R>(s, "Zoomed", &R::zoomed, 1),
      Number<R>(s, "Left", &R::left, 0, kFrameRect),
      Number<R>(s, "Top", &R::top, 0, kFrameRect),
      Number<R>(s, "Right", &R::right, kMainFrameFactoryRight, kFrameRect),
      Number<R>(s, "Bottom", &R::bottom, kMainFrameFactoryBottom, kFrameRect)};
}();

// The five documentation pages carry kProgramDirDefault, while the project, header and help file
// names do not. Four of the pages are also marked kWrittenBackOnRead; "TechSupportURL" has
// kReadOnly in its place, since a value that is not to be written must not be combined with
// writing back.
inline constexpr std::array kPersonalityTable = [] {
  using namespace setting_entry;
  using R = PersonalitySettings;
  constexpr const char* s = kSectionPersonality;
  // The targets differ in size: "Distribution" goes into a char[64], the other texts into a
  // char[260], both counting the terminating zero. A longer default has to be checked against its
  // own member.
  return std::array{
      Text<R>(s, "FactoryProject", &R::factoryProject, "factory.vkp"),
      Text<R>(s, "DefaultProject", &R::defaultProject, "default.vkp"),
      Text<R>(s, "DefaultH", &R::defaultHeader, "default.h"),
      // The documentation pages always exist after a start.
      Text<R>(s, "DefaultURL", &R::defaultUrl, "docs\\index.html", kProgramDirDefault | kWrittenBackOnRead),
      Text<R>(s, "DefaultOperatorURL", &R::operatorUrl, "docs\\operators.html", kProgramDirDefault | kWrittenBackOnRead),
      Text<R>(s, "DefaultKeywordURL", &R::keywordUrl, "docs\\keywords.html", kProgramDirDefault | kWrittenBackOnRead),
      Text<R>(s, "DefaultFunctionURL", &R::functionUrl, "docs\\functions.html", kProgramDirDefault | kWrittenBackOnRead),
      Text<R>(s, "HelpFile", &R::helpFile, "vek.hlp"),
      Text<R>(s, "HelpIRFile", &R::helpIRFile, "vk_asm.hlp"),
      Text<R>(s, "Distribution", &R::distribution, "Quillon Dist. ", kVersionDefault),
      Switch<R>(s, "NDM", &R::noDoneMessage, 0),
      Text<R>(s, "TechSupportURL", &R::techSupportUrl, "docs\\boards.html", kProgramDirDefault | kReadOnly)};
}();

// Entries are tied to the record by member pointer, not by position: project is the first member
// of FileLocationSettings but the fifth entry here. Moving an entry changes the order in the store
// and leaves the record as it is.
inline constexpr std::array kFileLocationTable = [] {
  using namespace setting_entry;
  using R = FileLocationSettings;
  constexpr const char* s = kSectionFiles;
  return std::array{Text<R>(s, "DefaultLibDir", &R::defaultLibDir, "Lib.dir"),
                    Text<R>(s, "Coldloader", &R::coldloader, "bios\\coldload.bin"),
                    Text<R>(s, "PilotBIOS", &R::pilotBios, "bios\\pilot.bin"),
                    Text<R>(s, "DefaultBIOS", &R::defaultBios, "QuendleBios.c"),
                    // Read only when no project was named before: its default is
                    // set by the reader from the program's folder.
                    Text<R>(s, "Project", &R::project, "", kReadWhenEmpty | kCurrentDefault),
                    Text<R>(s, "Precompile", &R::precompile, "precomp.c")};
}();

// These values are kept as text, not as numbers, so no numeric range guards them. Each target is a
// LayoutText, with room for 8 characters and the terminating zero.
inline constexpr std::array kDownloadLayoutTable = [] {
  using namespace setting_entry;
  using R = DownloadLayoutSettings;
  constexpr const char* s = kSectionLayout;
  return std::array{Text<R>(s, "Root Code Top", &R::rootCodeTop, "", kCurrentDefault),
                    Text<R>(s, "Xmem Code Top", &R::xmemCodeTop, "", kCurrentDefault),
                    Text<R>(s, "Root Data Bottom", &R::rootDataBottom, "", kCurrentDefault),
                    Text<R>(s, "Xmem Data Bottom", &R::xmemDataBottom, "", kCurrentDefault)};
}();

// For "Port", -1 is both the default and the minimum, so the mark for the project's own port is
// itself in range while -2 is not. The discovery port leaves out both ends of the 16-bit range, 0
// and 65535.
inline constexpr std::array kCommunicationsTable = [] {
  using namespace setting_entry;
  using R = CommunicationsSettings;
  constexpr const char* s = kSectionComm;
  return std::array{
      // The port given here serves one project load only.
      Number<R>(s, "Port", &R::portOverride, -1, kWrittenAsDefault, -1, INT16_MAX),
      Number<R>(s, "ToolHelpTimer", &R::toolHelpTimer, 1, kReadOnly | kCurrentDefault),
      Switch<R>(s, "EnableTCP", &R::enableTcp, 1),
      Switch<R>(s, "TCP Download Only", &R::tcpDownloadOnly, 0),
      Switch<R>(s, "Enable TC Logging", &R::tcLogging, 0),
      Number<R>(s, "Negotiated Baud Start", &R::negotiatedBaudStart, 460800, 0, 1),
      // A physical address of the board: 20 bits.
      Number<R>(s, "PilotBIOS physical address", &R::pilotBiosPhysicalAddress, 0x4000, kCurrentDefault, 0, 0xFFFFF),
      Text<R>(s, "Discovery Address", &R::discoveryAddress, "255.255.255.255", kReadOnly),
      Number<R>(s, "Discovery Port", &R::discoveryPort, 4242, kReadOnly, 1, 65534)};
}();

// "Max Rows" alone has a member in CompilerSettings. The other entries go through accessors, so
// reading this table changes the compiler's and the build's own state, not just the record.
inline constexpr std::array kCompilerTable = [] {
  using namespace setting_entry;
  using R = CompilerSettings;
  constexpr const char* s = kSectionCompiler;
  // "Max Rows" is spelled out because no helper fits it: Switch and Number fix their own type, and
  // Composite takes no numeric default. The fields after the 32 are left to the defaults of
  // SettingSpec.
  return std::array{
      SettingField<R>{{s, "Max Rows", SettingType::kRingRows, 32}, &R::messageRingRows},
      Switch<R>(s, "No Bouncers", SettingAccessor{StoredNoBouncers, StoreNoBouncers}, 0, kCurrentDefault),
      Switch<R>(s, "String Literal Optimization", SettingAccessor{StoredStringLiteralOpt, StoreStringLiteralOpt}, 1,
                kCurrentDefault),
      Switch<R>(s, "Storage Class Warning", SettingAccessor{StoredStorageClassWarning, StoreStorageClassWarning}, 0,
                kCurrentDefault),
      Switch<R>(s, "Zero Pad Bin File", SettingAccessor{StoredZeroPadBinFile, StoreZeroPadBinFile}, 1, kCurrentDefault),
      Switch<R>(s, "Include Time Stamp", SettingAccessor{StoredIncludeTimeStamp, StoreIncludeTimeStamp}, 1,
                kCurrentDefault),
      // The size of a table: a count of entries.
      Number<R>(s, "Function Prototype Table Size", SettingAccessor{StoredFuncProtoTableSize, StoreFuncProtoTableSize},
                8192, kCurrentDefault, 1, 32767)};
}();

// ReadEditorOptions and WriteEditorOptions take this table without a filter, so an entry added
// here joins the editor's group at once. For "Tabs", 1 and 32 are in range, 0 and 33 are not. The
// other two are plain numbers without bounds, so values besides 0 and 1 are within their range.
inline constexpr std::array kEditorTable = [] {
  using namespace setting_entry;
  using R = EditorSettings;
  constexpr const char* s = kSectionEditor;
  // A tab width outside its range would break the tab arithmetic.
  return std::array{Number<R>(s, "Tabs", &R::tabSize, 3, 0, kMinTabSize, kMaxTabSize),
                    Number<R>(s, "Auto Indent", &R::autoIndent, 1, kCurrentDefault),
                    Number<R>(s, "Remove Trailing Whitespace", &R::removeTrailingWhitespace, 1, kCurrentDefault)};
}();

// Fonts and colours in the order of the store, each section's extra colours
// after its own four.
inline constexpr std::array kDisplayLookTable = [] {
  using namespace setting_entry;
  using R = DisplaySettings;
  // A look entry covers a whole PaneDisplayOptions, a colour entry one ColorOption; the type must
  // match the member given beside it.
  constexpr SettingType look = SettingType::kPaneLook;
  constexpr SettingType colour = SettingType::kColour;
  // The key "Look" occurs once for each of 11 sections, so an entry is identified by section and
  // key together. The seven entries in the three editor sections, the debug editor's marks among
  // them, also pass IsEditorSection and are handled by ReadEditorOptions; a new entry in one of
  // those sections would join them.
  return std::array{Composite<R>(kSectionEditor, "Look", look, &R::editor),
                    Composite<R>(kSectionStdio, "Look", look, &R::stdio),
                    Composite<R>(kSectionMessage, "Look", look, &R::message),
                    Composite<R>(kSectionMessage, "Current Message Fg", colour, &R::currentMessageFg),
                    Composite<R>(kSectionMessage, "Current Message Bg", colour, &R::currentMessageBg),
                    Composite<R>(kSectionWatch, "Look", look, &R::watch),
                    Composite<R>(kSectionAssembly, "Look", look, &R::assembly),
                    Composite<R>(kSectionDump, "Look", look, &R::dump),
                    Composite<R>(kSectionRegister, "Look", look, &R::registers),
                    Composite<R>(kSectionStack, "Look", look, &R::stack),
                    Composite<R>(kSectionLookup, "Look", look, &R::libraryLookup),
                    Composite<R>(kSectionErrorEditor, "Look", look, &R::errorEditor),
                    Composite<R>(kSectionDebugEditor, "Look", look, &R::debugEditor),
                    Composite<R>(kSectionDebugEditor, "Execution Cursor Fg", colour, &R::execCursorFg),
                    Composite<R>(kSectionDebugEditor, "Execution Cursor Bg", colour, &R::execCursorBg),
                    Composite<R>(kSectionDebugEditor, "Breakpoint Fg", colour, &R::breakpointFg),
                    Composite<R>(kSectionDebugEditor, "Breakpoint Bg", colour, &R::breakpointBg)};
}();

inline constexpr std::array kStdioTable = [] {
  using namespace setting_entry;
  using R = StdioSettings;
  constexpr const char* s = kSectionStdio;
  // Eight of the ten entries use this pair of flags. "Cursor" and "Max Rows" take kCurrentDefault
  // alone and so are not marked read only.
  constexpr u16 readOnly = kReadOnly | kCurrentDefault;
  return std::array{
      Switch<R>(s, "ANSI Escapes", &R::ansiEscapes, 1, readOnly),
      Switch<R>(s, "DOS Colors", &R::dosColors, 0, readOnly),
      Switch<R>(s, "ANSI Arrows", &R::ansiArrows, 0, readOnly),
      Switch<R>(s, "DOS Arrows", &R::dosArrows, 0, readOnly),
      Number<R>(s, "Cursor", &R::cursor, 0, kCurrentDefault),  // kept as read, not a switch
      Switch<R>(s, "Input From File", &R::inputFromFile, 0, readOnly),
      // The stdio pane's ring: its lines and columns are kept to what the pane can hold.
      Number<R>(s, "Max Rows", &R::maxRows, 10000, kCurrentDefault, 1, 32766),
      Number<R>(s, "Max Cols", &R::maxCols, 80, readOnly, 1, 512),
      Text<R>(s, "Input Path", &R::inputPath, "VK.IN", readOnly),
      Switch<R>(s, "Half Duplex", &R::halfDuplex, 0, readOnly)};
}();

// A single entry may stand for a whole list: "CustomColor" covers the 16 colours of customColors,
// and each history entry covers one HistoryList.
inline constexpr std::array kEnvironmentTable = [] {
  using namespace setting_entry;
  using R = EnvironmentSettings;
  constexpr const char* s = kSectionEnvironment;
  constexpr SettingType history = SettingType::kHistory;
  // The type of the first three entries matters beyond this table: IsSearchSwitch picks them out
  // by kNumber for the editor's group. Made into Switch entries they would drop out of that group,
  // and another Number added here would enter it.
  return std::array{Number<R>(s, "Case Sensitive Search", &R::caseSensitiveSearch, 0, kCurrentDefault),
                    Number<R>(s, "Search From Cursor", &R::searchFromCursor, 1, kCurrentDefault),
                    Number<R>(s, "No Prompt Replace", &R::noPromptReplace, 0, kCurrentDefault),
                    Text<R>(s, "Start Location", &R::startLocation, "", kWriteOnly),
                    Composite<R>(s, "CustomColor", SettingType::kColourList, &R::customColors),
                    Composite<R>(s, "Find", history, &R::findHistory),
                    Composite<R>(s, "Replace", history, &R::replaceHistory),
                    Composite<R>(s, "File", history, &R::fileHistory),
                    Composite<R>(s, "Dump", history, &R::dumpHistory),
                    Composite<R>(s, "Dasm", history, &R::dasmHistory)};
}();

// These entries fill the same record as kDisplayLookTable but form a table of their own, so looks
// and window positions can be handled separately. The plain editor section has a look and no
// placement; the error and debug editors have both.
inline constexpr std::array kPlacementTable = [] {
  using namespace setting_entry;
  using R = DisplaySettings;
  constexpr SettingType place = SettingType::kPlacement;
  return std::array{SettingField<R>{{kSectionMessage, "Placement", place}, &R::messagePlacement},
                    SettingField<R>{{kSectionWatch, "Placement", place}, &R::watchPlacement},
                    SettingField<R>{{kSectionStdio, "Placement", place}, &R::stdioPlacement},
                    SettingField<R>{{kSectionAssembly, "Placement", place}, &R::assemblyPlacement},
                    SettingField<R>{{kSectionDump, "Placement", place}, &R::dumpPlacement},
                    SettingField<R>{{kSectionRegister, "Placement", place}, &R::registerPlacement},
                    SettingField<R>{{kSectionStack, "Placement", place}, &R::stackPlacement},
                    SettingField<R>{{kSectionErrorEditor, "Placement", place}, &R::errorEditorPlacement},
                    SettingField<R>{{kSectionDebugEditor, "Placement", place}, &R::debugEditorPlacement}};
}();

// The entry of a key, or null (for the option dialogs' fields).
const SettingSpec* FindSettingSpec(const char* section, const char* key);

// Calls f(table, record) for every table with its record, in the order the
// store is written.
template <class F>
void ForEachSettingsTable(F&& f) {
  // Each table has its own array type and most have their own record type, so f must accept them
  // all, as a generic lambda does. It is called eleven times as an lvalue and not forwarded, since
  // a forwarded temporary could be used up by the first call.
  f(kMainTable, gMainSettings);
  f(kPersonalityTable, gPersonalitySettings);
  f(kFileLocationTable, gFileLocationSettings);
  f(kDownloadLayoutTable, gDownloadLayoutSettings);
  f(kCommunicationsTable, gCommunicationsSettings);
  f(kCompilerTable, gCompilerSettings);
  f(kEditorTable, gEditorSettings);
  // The whole table is passed here, unlike in ReadEditorOptions, which filters it and
  // kEnvironmentTable down to the editor's part.
  f(kDisplayLookTable, gDisplaySettings);
  f(kStdioTable, gStdioSettings);
  f(kEnvironmentTable, gEnvironmentSettings);
  // gDisplaySettings comes a second time, now for its placements. A callback that treats the
  // record as a whole, and not by the table's entries, would handle it twice.
  f(kPlacementTable, gDisplaySettings);
}

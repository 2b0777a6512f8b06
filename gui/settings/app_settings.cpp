#include "gui/settings/app_settings.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/branch_emit.h"
#include "driver/project_default_seams.h"
#include "gui/panes/mark_colours.h"
#include "gui/settings/editor_options.h"
#include "platform/resource_module.h"
#include "platform/settings_store.h"
#include "support/bounded_format.h"
#include "support/session_reset.h"

SettingsPath gResModulePath;
SettingsPath gProgramDir;
i16 gToolBarOn, gShow32BitRegs, gVerboseDisassembly, gAssumeQuendleCpu;
i16 gMainFrameZoomed;
i16 gMainFrameRect[4];
i16 gToolHelpTimer, gEnableTcp, gTcpDownloadOnly, gTcLogging;
i32 gNegotiatedBaudStart;
u32 gPilotBiosPhysicalAddress;
i32 gPortOverride;
i16 gMessageRingRows;
i16 gStringLiteralOpt, gStorageClassWarning, gZeroPadBinFile, gIncludeTimeStamp;
i16 gFuncProtoTableSize;
i16 gAnsiEscapes, gDosColors, gAnsiArrows, gDosArrows, gInputFromFile, gHalfDuplex;
u8 gStdioCursor;
i32 gStdioMaxRows, gStdioMaxCols;
SettingsPath gStdioInputPath;
SettingsPath gStartLocation;
std::array<u32, 16> gCustomColors;
HistoryList gFindHistory, gReplaceHistory, gDumpHistory, gFileHistory, gDasmHistory;
SettingsPath gFactoryProjectName, gDefaultProjectName, gDefaultHeaderName, gHelpFile, gHelpIRFile;
char gDistribution[64];
SettingsPath gDefaultUrl, gDefaultKeywordUrl, gDefaultFunctionUrl, gDefaultOperatorUrl;
i16 gNoDoneMessage;
char gLayoutText[4][9];
SettingsPath gProjectFileSetting, gColdloaderFile, gPilotBiosFile, gDefaultLibDir, gDefaultBiosFile, gPrecompileFile;
PaneDisplayOptions gMessageDisplay, gWatchDisplay, gStdioDisplay, gAssemblyDisplay, gDumpDisplay, gRegisterDisplay,
    gStackDisplay, gLibraryLookupDisplay;
ColorOption gCurrentMessageFg, gCurrentMessageBg;
ColorOption gExecCursorFg, gExecCursorBg, gBreakpointFg, gBreakpointBg;
std::array<WindowPlacementSlot, kPlacementSlots> gPlacementStore;

namespace {

constexpr const char* kSecTop = "Quillon";
constexpr const char* kSecComm = "Quillon Communications";
constexpr const char* kSecCompiler = "Quillon Compiler";
constexpr const char* kSecMessage = "Quillon Message Window";
constexpr const char* kSecWatch = "Quillon Watch Window";
constexpr const char* kSecStdio = "Quillon Stdio Window";
constexpr const char* kSecAssembly = "Quillon Assembly Window";
constexpr const char* kSecDump = "Quillon Dump Window";
constexpr const char* kSecRegister = "Quillon Register Window";
constexpr const char* kSecStack = "Quillon Stack Window";
constexpr const char* kSecLookup = "Quillon Library Lookup Window";
constexpr const char* kSecPersonality = "Quillon Personality";
constexpr const char* kSecLayout = "Quillon Download Configuration";
constexpr const char* kSecFiles = "Quendle Specific File Locations";
constexpr int kColourTextSize = 80;

void Copy(char* home, int size, const std::string& text) { FormatInto(home, static_cast<std::size_t>(size), "%s", text.c_str()); }

void ResetHomes() {
  Copy(gResModulePath, kSettingsPathSize, kDefaultResourceModule);
  gProgramDir[0] = '\0';
  gToolBarOn = gShow32BitRegs = gVerboseDisassembly = gAssumeQuendleCpu = 1;
  gMainFrameZoomed = 1;
  gMainFrameRect[0] = gMainFrameRect[1] = 0;
  gMainFrameRect[2] = 640;
  gMainFrameRect[3] = 480;
  gToolHelpTimer = gEnableTcp = 1;
  gTcpDownloadOnly = gTcLogging = 0;
  gNegotiatedBaudStart = 460800;
  gPilotBiosPhysicalAddress = 0x4000;
  gPortOverride = -1;
  gMessageRingRows = 32;
  gStringLiteralOpt = gZeroPadBinFile = gIncludeTimeStamp = 1;
  gStorageClassWarning = 0;
  gFuncProtoTableSize = 8192;
  gAnsiEscapes = 1;
  gDosColors = gAnsiArrows = gDosArrows = gInputFromFile = gHalfDuplex = 0;
  gStdioCursor = 0;
  gStdioMaxRows = 10000;
  gStdioMaxCols = 80;
  Copy(gStdioInputPath, kSettingsPathSize, "VK.IN");
  gStartLocation[0] = '\0';
  gCustomColors.fill(0xFFFFFF);
  for (HistoryList* h : {&gFindHistory, &gReplaceHistory, &gDumpHistory, &gFileHistory, &gDasmHistory}) h->Clear();
  Copy(gFactoryProjectName, kSettingsPathSize, "factory.vkp");
  Copy(gDefaultProjectName, kSettingsPathSize, "default.vkp");
  Copy(gDefaultHeaderName, kSettingsPathSize, "default.h");
  Copy(gHelpFile, kSettingsPathSize, "vek.hlp");
  Copy(gHelpIRFile, kSettingsPathSize, "vk_asm.hlp");
  gDistribution[0] = '\0';
  gDefaultUrl[0] = gDefaultKeywordUrl[0] = gDefaultFunctionUrl[0] = gDefaultOperatorUrl[0] = '\0';
  gNoDoneMessage = 0;
  for (auto& t : gLayoutText) t[0] = '\0';
  gProjectFileSetting[0] = '\0';
  Copy(gColdloaderFile, kSettingsPathSize, "bios\\coldload.bin");
  Copy(gPilotBiosFile, kSettingsPathSize, "bios\\pilot.bin");
  Copy(gDefaultLibDir, kSettingsPathSize, "Lib.dir");
  Copy(gDefaultBiosFile, kSettingsPathSize, "QuendleBios.c");
  Copy(gPrecompileFile, kSettingsPathSize, "precomp.c");
  for (PaneDisplayOptions* d : {&gMessageDisplay, &gWatchDisplay, &gStdioDisplay, &gAssemblyDisplay, &gDumpDisplay,
                                &gRegisterDisplay, &gStackDisplay, &gLibraryLookupDisplay})
    *d = PaneDisplayOptions();
  gCurrentMessageFg = gCurrentMessageBg = ColorOption();
  gExecCursorFg = gExecCursorBg = gBreakpointFg = gBreakpointBg = ColorOption();
  gPlacementStore.fill(WindowPlacementSlot());
}

struct HomesInit {
  HomesInit() { ResetHomes(); }
} gHomesInit;

const SessionReset kReset(ResetRank::kGui, StateLife::kRun, "gui/app_settings", ResetHomes);

// ---------------------------------------------------------------- value table

enum class Kind { kSwitch, kI16, kI32, kU32, kU8, kString };

// One value: its home, how it is read, and its range (a value outside it
// leaves the home as it was). def: the default; current: the home's value.
struct Value {
  const char* name;
  Kind kind;
  void* home;
  int size = 0;  // strings: the buffer with its NUL
  i32 def = 0;
  bool current = true;
  i32 minimum = INT32_MIN;
  i32 maximum = INT32_MAX;
  const char* defText = nullptr;  // strings; null: current
};

Value Switch(const char* name, i16* home, i32 def, bool current = false) {
  return {name, Kind::kSwitch, home, 0, def, current};
}
Value Small(const char* name, i16* home, i32 def, bool current = false, i32 lo = INT32_MIN, i32 hi = INT32_MAX) {
  return {name, Kind::kI16, home, 0, def, current, lo, hi};
}
Value Text(const char* name, char* home, int size, const char* def = nullptr) {
  return {name, Kind::kString, home, size, 0, true, INT32_MIN, INT32_MAX, def};
}

i32 HomeValue(const Value& v) {
  switch (v.kind) {
    case Kind::kSwitch:
    case Kind::kI16: return *static_cast<i16*>(v.home);
    case Kind::kI32: return *static_cast<i32*>(v.home);
    case Kind::kU32: return static_cast<i32>(*static_cast<u32*>(v.home));
    case Kind::kU8: return *static_cast<u8*>(v.home);
    case Kind::kString: return 0;
  }
  return 0;
}

void ReadValue(SettingsKey* key, const Value& v) {
  if (v.kind == Kind::kString) {
    char* home = static_cast<char*>(v.home);
    ReadStringValue(key, v.name, home, v.size, v.defText != nullptr ? v.defText : home);
    return;
  }
  i32 stored = ReadDwordValue(key, v.name, v.current ? HomeValue(v) : v.def);
  switch (v.kind) {
    case Kind::kSwitch: *static_cast<i16*>(v.home) = stored != 0 ? 1 : 0; return;
    case Kind::kI16:
      if (stored >= v.minimum && stored <= v.maximum) *static_cast<i16*>(v.home) = static_cast<i16>(stored);
      return;
    case Kind::kI32:
      if (stored >= v.minimum && stored <= v.maximum) *static_cast<i32*>(v.home) = stored;
      return;
    case Kind::kU32: *static_cast<u32*>(v.home) = static_cast<u32>(stored); return;
    case Kind::kU8: *static_cast<u8*>(v.home) = static_cast<u8>(stored); return;
    case Kind::kString: return;
  }
}

void WriteValue(SettingsKey* key, const Value& v) {
  if (v.kind == Kind::kString) {
    const char* home = static_cast<const char*>(v.home);
    WriteStringValue(key, v.name, home, static_cast<int>(std::strlen(home)) + 1);
  } else {
    WriteDwordValue(key, v.name, HomeValue(v));
  }
}

void ReadValues(const char* section, const std::vector<Value>& values) {
  ScopedKey key(SettingsKeyPath(section));
  for (const Value& v : values) ReadValue(key.get(), v);
}

void WriteValues(const char* section, const std::vector<Value>& values) {
  ScopedKey key(SettingsKeyPath(section));
  for (const Value& v : values) WriteValue(key.get(), v);
}

// ---------------------------------------------------------------- groups

// The compiler's message limits, taken from and given back through its setters.
struct CompilerLimits {
  i16 errors = 0;
  i16 serious = 0;
  i16 trivial = 0;
};

CompilerLimits CompilerLimitsNow() {
  CompilerLimits limits;
  limits.errors = DefaultProjectCompiler().GetMaxErrorsShown();
  DefaultProjectCompiler().GetMaxWarningsShown(limits.serious, limits.trivial);
  return limits;
}

void SetCompilerLimits(const CompilerLimits& limits) {
  DefaultProjectCompiler().SetMaxErrorsShown(limits.errors);
  DefaultProjectCompiler().SetMaxWarningsShown(limits.serious, limits.trivial);
}

std::vector<Value> TopValues(CompilerLimits& limits) {
  return {Switch("ToolBarOn", &gToolBarOn, 1),
          Switch("Show32BitRegs", &gShow32BitRegs, 1),
          Switch("VerboseDisassembly", &gVerboseDisassembly, 1),
          Switch("Assume Quendle CPU", &gAssumeQuendleCpu, 1),
          Small("Max Errors", &limits.errors, 10),
          Small("Max Serious Warnings", &limits.serious, 5),
          Small("Max Trivial Warnings", &limits.trivial, 5)};
}

std::vector<Value> FrameValues() {
  return {Small("Left", &gMainFrameRect[0], 0), Small("Top", &gMainFrameRect[1], 0),
          Small("Right", &gMainFrameRect[2], 640), Small("Bottom", &gMainFrameRect[3], 480)};
}

std::vector<Value> CommValues(bool reading) {
  std::vector<Value> v;
  if (reading) v.push_back(Small("ToolHelpTimer", &gToolHelpTimer, 0, true));
  v.push_back(Switch("EnableTCP", &gEnableTcp, 1));
  v.push_back(Switch("TCP Download Only", &gTcpDownloadOnly, 0));
  v.push_back(Switch("Enable TC Logging", &gTcLogging, 0));
  v.push_back({"Negotiated Baud Start", Kind::kI32, &gNegotiatedBaudStart, 0, 460800, false, 1});
  v.push_back({"PilotBIOS physical address", Kind::kU32, &gPilotBiosPhysicalAddress});
  return v;
}

std::vector<Value> CompilerSwitches() {
  return {Switch("No Bouncers", nullptr, 0, true), Switch("String Literal Optimization", &gStringLiteralOpt, 0, true),
          Switch("Storage Class Warning", &gStorageClassWarning, 0, true),
          Switch("Zero Pad Bin File", &gZeroPadBinFile, 0, true),
          Switch("Include Time Stamp", &gIncludeTimeStamp, 0, true),
          // The size of a table: a count of entries.
          Small("Function Prototype Table Size", &gFuncProtoTableSize, 0, true, 1, 32767)};
}

std::vector<Value> StdioValues(bool reading) {
  std::vector<Value> v;
  if (reading) {
    v.push_back(Switch("ANSI Escapes", &gAnsiEscapes, 0, true));
    v.push_back(Switch("DOS Colors", &gDosColors, 0, true));
    v.push_back(Switch("ANSI Arrows", &gAnsiArrows, 0, true));
    v.push_back(Switch("DOS Arrows", &gDosArrows, 0, true));
  }
  v.push_back({"Cursor", Kind::kU8, &gStdioCursor});
  if (reading) v.push_back(Switch("Input From File", &gInputFromFile, 0, true));
  // The stdio pane's ring: its lines and columns are kept to what the pane can hold.
  v.push_back({"Max Rows", Kind::kI32, &gStdioMaxRows, 0, 0, true, 1, 32766});
  if (reading) {
    v.push_back({"Max Cols", Kind::kI32, &gStdioMaxCols, 0, 0, true, 1, 512});
    v.push_back(Text("Input Path", gStdioInputPath, kSettingsPathSize));
    v.push_back(Switch("Half Duplex", &gHalfDuplex, 0, true));
  }
  return v;
}

std::vector<Value> FileValues() {
  return {Text("Coldloader", gColdloaderFile, kSettingsPathSize, "bios\\coldload.bin"),
          Text("PilotBIOS", gPilotBiosFile, kSettingsPathSize, "bios\\pilot.bin"),
          Text("DefaultLibDir", gDefaultLibDir, kSettingsPathSize, "Lib.dir"),
          Text("DefaultBIOS", gDefaultBiosFile, kSettingsPathSize, "QuendleBios.c"),
          Text("Precompile", gPrecompileFile, kSettingsPathSize, "precomp.c")};
}

std::vector<Value> LayoutValues() {
  static const char* const names[] = {"Root Code Top", "Xmem Code Top", "Root Data Bottom", "Xmem Data Bottom"};
  std::vector<Value> v;
  for (int i = 0; i < 4; ++i) v.push_back(Text(names[i], gLayoutText[i], sizeof gLayoutText[i]));
  return v;
}

std::vector<Value> SearchValues() {
  return {Small("Case Sensitive Search", &gCaseSensitiveSearch, 0, true),
          Small("Search From Cursor", &gSearchFromCursor, 0, true),
          Small("No Prompt Replace", &gNoPromptReplace, 0, true)};
}

struct PaneSection {
  const char* section;
  PaneDisplayOptions* display;
};

// Fonts and colours in the order of the store.
std::vector<PaneSection> PaneSections() {
  return {{kSectionEditor, &gEditorDisplay},    {kSecStdio, &gStdioDisplay},
          {kSecMessage, &gMessageDisplay},      {kSecWatch, &gWatchDisplay},
          {kSecAssembly, &gAssemblyDisplay},    {kSecDump, &gDumpDisplay},
          {kSecRegister, &gRegisterDisplay},    {kSecStack, &gStackDisplay},
          {kSecLookup, &gLibraryLookupDisplay}, {kSectionErrorEditor, &gErrorEditorDisplay},
          {kSectionDebugEditor, &gDebugEditorDisplay}};
}

const char* const kPlacementSections[kPlacementSlots] = {kSecMessage,  kSecWatch,    kSecStdio,
                                                         kSecAssembly, kSecDump,     kSecRegister,
                                                         kSecStack,    kSectionErrorEditor, kSectionDebugEditor};

struct ExtraColour {
  const char* section;
  const char* name;
  ColorOption* home;
};

std::vector<ExtraColour> ExtraColours() {
  return {{kSecMessage, "Current Message Fg", &gCurrentMessageFg},
          {kSecMessage, "Current Message Bg", &gCurrentMessageBg},
          {kSectionDebugEditor, "Execution Cursor Fg", &gExecCursorFg},
          {kSectionDebugEditor, "Execution Cursor Bg", &gExecCursorBg},
          {kSectionDebugEditor, "Breakpoint Fg", &gBreakpointFg},
          {kSectionDebugEditor, "Breakpoint Bg", &gBreakpointBg}};
}

void ApplyMarkColours() {
  if (gExecCursorFg.useDefault == 0) gExecCursorColors.foreground = gExecCursorFg.colour;
  if (gExecCursorBg.useDefault == 0) gExecCursorColors.background = gExecCursorBg.colour;
  if (gBreakpointFg.useDefault == 0) gBreakpointColors.foreground = gBreakpointFg.colour;
  if (gBreakpointBg.useDefault == 0) gBreakpointColors.background = gBreakpointBg.colour;
}

struct HistoryValue {
  const char* countName;
  const char* listName;
  HistoryList* list;
};

const HistoryValue kHistories[] = {{"Number of Find Strings", "Find Strings", &gFindHistory},
                                   {"Number of Replace Strings", "Replace Strings", &gReplaceHistory},
                                   {"Number of Dump Strings", "Dump Strings", &gDumpHistory},
                                   {"Number of File Strings", "File Strings", &gFileHistory},
                                   {"Number of Dasm Strings", "Dasm Strings", &gDasmHistory}};

void ReadHistoryLists() {
  ScopedKey key(SettingsKeyPath(kSectionEnvironment));
  for (const HistoryValue& h : kHistories) {
    i32 n = ReadDwordValue(key.get(), h.countName, 0);
    // A count sizes the buffer: one outside the list's bound is no count.
    if (n < 0 || n > HistoryList::kBound) n = 0;
    std::vector<char> buffer(static_cast<std::size_t>(n) * 80 + 1, '\0');
    ReadStringValue(key.get(), h.listName, buffer.data(), static_cast<int>(buffer.size()), "");
    h.list->FromCommaList(buffer.data(), n);
  }
}

void WriteHistoryLists() {
  ScopedKey key(SettingsKeyPath(kSectionEnvironment));
  for (int i : {0, 1, 3, 2, 4}) {
    const HistoryValue& h = kHistories[i];
    std::string text = h.list->ToCommaList();
    WriteStringValue(key.get(), h.listName, text.c_str(), static_cast<int>(text.size()) + 1);
    WriteDwordValue(key.get(), h.countName, text.empty() ? 0 : h.list->count());
  }
}

void ReadCustomColors() {
  ScopedKey key(SettingsKeyPath(kSectionEnvironment));
  for (int i = 0; i < 16; ++i) {
    char name[16];
    FormatInto(name, sizeof name, "CustomColor%d", i);
    char text[kColourTextSize];
    ReadStringValue(key.get(), name, text, sizeof text, "");
    int r = 0, g = 0, b = 0;
    gCustomColors[static_cast<std::size_t>(i)] =
        std::sscanf(text, "%d,%d,%d", &r, &g, &b) == 3
            ? (static_cast<u32>(r) & 0xFF) | (static_cast<u32>(g) & 0xFF) << 8 | (static_cast<u32>(b) & 0xFF) << 16
            : 0xFFFFFFu;
  }
}

void WriteCustomColors() {
  ScopedKey key(SettingsKeyPath(kSectionEnvironment));
  for (int i = 0; i < 16; ++i) {
    char name[16];
    FormatInto(name, sizeof name, "CustomColor%d", i);
    u32 c = gCustomColors[static_cast<std::size_t>(i)];
    char text[kColourTextSize];
    FormatInto(text, sizeof text, "%d,%d,%d", static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
               static_cast<int>((c >> 16) & 0xFF));
    WriteStringValue(key.get(), name, text, static_cast<int>(std::strlen(text)) + 1);
  }
}

std::string ProgramDirPlus(const char* tail) { return std::string(gProgramDir) + tail; }

}  // namespace

void ReadResourceModuleName() {
  ScopedKey key(SettingsKeyPath(kSecTop));
  ReadStringValue(key.get(), "Resource Module", gResModulePath, kSettingsPathSize, gResModulePath);
}

void ReadPersonalityOptions() {
  ReadResourceModuleName();
  {
    ScopedKey key(SettingsKeyPath(kSecPersonality));
    char distribution[64];
    FormatInto(distribution, sizeof distribution, "Quillon Dist. %s", gSettingsVersionText.c_str());
    std::string url = ProgramDirPlus("docs\\default.htm"), keyword = ProgramDirPlus("docs\\vk\\9keyword.htm"),
                function = ProgramDirPlus("docs\\vk\\11functn.htm"), op = ProgramDirPlus("docs\\vk\\10operat.htm");
    std::vector<Value> values = {Text("FactoryProject", gFactoryProjectName, kSettingsPathSize, "factory.vkp"),
                                 Text("DefaultProject", gDefaultProjectName, kSettingsPathSize, "default.vkp"),
                                 Text("DefaultH", gDefaultHeaderName, kSettingsPathSize, "default.h"),
                                 Text("HelpFile", gHelpFile, kSettingsPathSize, "vek.hlp"),
                                 Text("HelpIRFile", gHelpIRFile, kSettingsPathSize, "vk_asm.hlp"),
                                 Text("Distribution", gDistribution, sizeof gDistribution, distribution),
                                 Text("DefaultURL", gDefaultUrl, kSettingsPathSize, url.c_str()),
                                 Text("DefaultKeywordURL", gDefaultKeywordUrl, kSettingsPathSize, keyword.c_str()),
                                 Text("DefaultFunctionURL", gDefaultFunctionUrl, kSettingsPathSize, function.c_str()),
                                 Text("DefaultOperatorURL", gDefaultOperatorUrl, kSettingsPathSize, op.c_str())};
    for (const Value& v : values) ReadValue(key.get(), v);
    // The documentation pages always exist after a start.
    for (std::size_t i : {6u, 9u, 7u, 8u}) WriteValue(key.get(), values[i]);
    ReadValue(key.get(), Switch("NDM", &gNoDoneMessage, 0));
  }
  {
    ScopedKey key(SettingsKeyPath(kSecComm));
    for (const Value& v : CommValues(true)) ReadValue(key.get(), v);
    gPortOverride = ReadDwordValue(key.get(), "Port", -1);
  }
  {
    ScopedKey key(SettingsKeyPath(kSecCompiler));
    i32 rows = ReadDwordValue(key.get(), "Max Rows", gMessageRingRows - 1);
    // The ring holds the stored count plus one, at least 2 and within an i16.
    gMessageRingRows = static_cast<i16>(rows < 1 ? 2 : rows > 32766 ? 32767 : rows + 1);
    i16 bouncers = NoBouncers() ? 1 : 0;
    std::vector<Value> switches = CompilerSwitches();
    switches[0].home = &bouncers;
    for (const Value& v : switches) ReadValue(key.get(), v);
    SetNoBouncers(bouncers != 0);
  }
  ReadValues(kSecStdio, StdioValues(true));
  ReadValues(kSecFiles, FileValues());
}

void ReadOptions(int dpi, const char* cwd) {
  ReadPersonalityOptions();
  if (gProjectFileSetting[0] == '\0') {
    Copy(gProjectFileSetting, kSettingsPathSize, ProgramDirPlus(gDefaultProjectName));
    ReadValues(kSecFiles, {Text("Project", gProjectFileSetting, kSettingsPathSize)});
  }
  {
    CompilerLimits limits = CompilerLimitsNow();
    std::vector<Value> top = TopValues(limits);
    top.push_back(Small("Zoomed", &gMainFrameZoomed, 1));
    for (const Value& v : FrameValues()) top.push_back(v);
    ReadValues(kSecTop, top);
    SetCompilerLimits(limits);
  }
  ReadValues(kSectionEditor, {Small("Tabs", &gTabSize, 3, false, kMinTabSize, kMaxTabSize),
                              Small("Auto Indent", &gAutoIndent, 0, true),
                              Small("Remove Trailing Whitespace", &gRemoveTrailingWhitespace, 0, true)});
  ReadValues(kSecLayout, LayoutValues());
  for (const PaneSection& p : PaneSections()) ReadFontOption(p.section, p.display->font, dpi);
  for (const PaneSection& p : PaneSections()) {
    std::string path = SettingsKeyPath(p.section);
    ReadColorOption(path, "Foreground", p.display->foreground);
    ReadColorOption(path, "Background", p.display->background);
    ReadColorOption(path, "Selection Fg", p.display->selectionFg);
    ReadColorOption(path, "Selection Bg", p.display->selectionBg);
    for (const ExtraColour& e : ExtraColours())
      if (e.section == p.section) ReadColorOption(path, e.name, *e.home);
  }
  ApplyMarkColours();
  ReadValues(kSecStdio, {});
  ReadValues(kSectionEnvironment, SearchValues());
  Copy(gStartLocation, kSettingsPathSize, cwd != nullptr ? cwd : "");
  ReadCustomColors();
  for (int i = 0; i < kPlacementSlots; ++i)
    ReadWindowPlacement(kPlacementSections[i], gPlacementStore[static_cast<std::size_t>(i)]);
  ReadHistoryLists();
}

void WriteOptions(int dpi) {
  {
    std::vector<Value> top = {Text("Resource Module", gResModulePath, kSettingsPathSize),
                              Text("Executable Directory", gProgramDir, kSettingsPathSize)};
    CompilerLimits limits = CompilerLimitsNow();
    for (const Value& v : TopValues(limits)) top.push_back(v);
    top.push_back(Small("Zoomed", &gMainFrameZoomed, 1));
    // A maximised frame keeps the rectangle stored before.
    if (gMainFrameZoomed == 0)
      for (const Value& v : FrameValues()) top.push_back(v);
    WriteValues(kSecTop, top);
  }
  WriteValues(kSecPersonality, {Text("FactoryProject", gFactoryProjectName, 0), Text("DefaultProject", gDefaultProjectName, 0),
                                Text("DefaultH", gDefaultHeaderName, 0), Text("DefaultURL", gDefaultUrl, 0),
                                Text("DefaultOperatorURL", gDefaultOperatorUrl, 0),
                                Text("DefaultKeywordURL", gDefaultKeywordUrl, 0),
                                Text("DefaultFunctionURL", gDefaultFunctionUrl, 0), Text("HelpFile", gHelpFile, 0),
                                Text("HelpIRFile", gHelpIRFile, 0), Text("Distribution", gDistribution, 0),
                                Switch("NDM", &gNoDoneMessage, 0)});
  {
    std::vector<Value> f = FileValues();  // Coldloader, PilotBIOS, DefaultLibDir, DefaultBIOS, Precompile
    WriteValues(kSecFiles, {f[2], f[0], f[1], f[3], Text("Project", gProjectFileSetting, 0), f[4]});
  }
  WriteValues(kSecLayout, LayoutValues());
  {
    ScopedKey key(SettingsKeyPath(kSecComm));
    // The port given here serves one project load only.
    WriteDwordValue(key.get(), "Port", -1);
    for (const Value& v : CommValues(false)) WriteValue(key.get(), v);
  }
  {
    ScopedKey key(SettingsKeyPath(kSecCompiler));
    WriteDwordValue(key.get(), "Max Rows", gMessageRingRows - 1);
    i16 bouncers = NoBouncers() ? 1 : 0;
    std::vector<Value> switches = CompilerSwitches();
    switches[0].home = &bouncers;
    for (const Value& v : switches) WriteValue(key.get(), v);
  }
  WriteValues(kSectionEditor, {Small("Tabs", &gTabSize, 3), Small("Auto Indent", &gAutoIndent, 0),
                               Small("Remove Trailing Whitespace", &gRemoveTrailingWhitespace, 0)});
  for (const PaneSection& p : PaneSections()) WriteFontOption(p.section, p.display->font, dpi);
  for (const PaneSection& p : PaneSections()) {
    WriteColorOption(p.section, "Foreground", p.display->foreground);
    WriteColorOption(p.section, "Background", p.display->background);
    WriteColorOption(p.section, "Selection Fg", p.display->selectionFg);
    WriteColorOption(p.section, "Selection Bg", p.display->selectionBg);
    for (const ExtraColour& e : ExtraColours())
      if (e.section == p.section) WriteColorOption(p.section, e.name, *e.home);
  }
  WriteValues(kSecStdio, StdioValues(false));
  {
    std::vector<Value> env = SearchValues();
    env.push_back(Text("Start Location", gStartLocation, 0));
    WriteValues(kSectionEnvironment, env);
  }
  WriteCustomColors();
  for (int i = 0; i < kPlacementSlots; ++i)
    WriteWindowPlacement(kPlacementSections[i], gPlacementStore[static_cast<std::size_t>(i)]);
  WriteHistoryLists();
}

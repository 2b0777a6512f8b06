// The desktop program's settings, one record per group of the settings store.
// Each record has a descriptor table (settings_tables.h) from which it is
// read, written and reset; the records are the only homes of these settings.
#pragma once

#include <array>

#include "gui/settings/history_list.h"
#include "gui/settings/settings_options.h"
#include "platform/types.h"

inline constexpr int kSettingsPathSize = 260;
using SettingsPath = char[kSettingsPathSize];
using DistributionText = char[64];
using LayoutText = char[9];  // at most 8 characters

// "Quillon": the language module, the tool bar and view switches, the frame.
struct MainSettings {
  SettingsPath resourceModule;  // the language module's file name
  SettingsPath programDir;      // with its trailing separator; written only
  i16 toolBarOn, show32BitRegs, verboseDisassembly, assumeQuendleCpu;
  i16 zoomed;
  i16 left, top, right, bottom;  // the main frame's normal rectangle
};

// The frame's rectangle before one is saved. None is saved while the frame is
// maximised, so a maximised frame comes back with this one.
inline constexpr int kMainFrameFactoryRight = 640;
inline constexpr int kMainFrameFactoryBottom = 480;

// "Quillon Editor": the editor's own switches (its looks are in DisplaySettings).
struct EditorSettings {
  i16 tabSize;                   // tab width in columns, kMinTabSize..kMaxTabSize
  i16 autoIndent;                // Enter copies the indentation of the line above
  i16 removeTrailingWhitespace;  // Enter removes the blanks at the end of the line it ends
};

// "Quillon Communications".
struct CommunicationsSettings {
  i16 toolHelpTimer, enableTcp, tcpDownloadOnly, tcLogging;
  i32 negotiatedBaudStart;
  u32 pilotBiosPhysicalAddress;
  i32 portOverride;  // -1: the project's own port; serves one project load
  // Where the board discovery asks (read only): the broadcast address and the
  // boards' discovery port.
  SettingsPath discoveryAddress;
  i32 discoveryPort;
};

// "Quillon Compiler": what the desktop keeps of the compiler's output. The
// compiler's own limits, switches and table size are read and written through
// its setters.
struct CompilerSettings {
  i16 messageRingRows;  // the stored value plus 1, at least 2
};

// "Quillon Stdio Window": the terminal's behaviour (its looks are in DisplaySettings).
struct StdioSettings {
  i16 ansiEscapes, dosColors, ansiArrows, dosArrows, inputFromFile, halfDuplex;
  u8 cursor;
  i32 maxRows, maxCols;
  SettingsPath inputPath;
};

// "Quillon Environment": search switches, the start folder, the colour
// chooser's custom colours and the typed-text histories.
struct EnvironmentSettings {
  i16 caseSensitiveSearch, searchFromCursor, noPromptReplace;
  SettingsPath startLocation;  // written only: the folder the program started in
  std::array<u32, 16> customColors;
  HistoryList findHistory, replaceHistory, dumpHistory, fileHistory, dasmHistory;
};

// "Quillon Personality": project and header names, help files and pages.
struct PersonalitySettings {
  SettingsPath factoryProject, defaultProject, defaultHeader, helpFile, helpIRFile;
  DistributionText distribution;
  SettingsPath defaultUrl, keywordUrl, functionUrl, operatorUrl;
  SettingsPath techSupportUrl;  // read only
  i16 noDoneMessage;  // "NDM"
};

// "Quillon Download Configuration".
struct DownloadLayoutSettings {
  LayoutText rootCodeTop, xmemCodeTop, rootDataBottom, xmemDataBottom;
};

// "Quendle Specific File Locations".
struct FileLocationSettings {
  SettingsPath project, coldloader, pilotBios, defaultLibDir, defaultBios, precompile;
};

// The looks of every kind of pane, the marks' stored colours and the windows'
// placements (one store section per kind of pane).
struct DisplaySettings {
  PaneDisplayOptions editor, errorEditor, debugEditor, message, watch, stdio, assembly, dump, registers, stack,
      libraryLookup;
  ColorOption currentMessageFg, currentMessageBg;
  // The debug editor's marks as stored; a set one replaces the mark's colour.
  ColorOption execCursorFg, execCursorBg, breakpointFg, breakpointBg;
  WindowPlacementSlot messagePlacement, watchPlacement, stdioPlacement, assemblyPlacement, dumpPlacement,
      registerPlacement, stackPlacement, errorEditorPlacement, debugEditorPlacement;
};

extern MainSettings gMainSettings;
extern EditorSettings gEditorSettings;
extern CommunicationsSettings gCommunicationsSettings;
extern CompilerSettings gCompilerSettings;
extern StdioSettings gStdioSettings;
extern EnvironmentSettings gEnvironmentSettings;
extern PersonalitySettings gPersonalitySettings;
extern DownloadLayoutSettings gDownloadLayoutSettings;
extern FileLocationSettings gFileLocationSettings;
extern DisplaySettings gDisplaySettings;

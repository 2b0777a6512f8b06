// What the desktop program's commands are enabled and checked by: the debug
// state of the session and the facts about windows, link, project and
// options that the command table's rules read. The shell keeps it current;
// nothing here knows a window system.
#pragma once

#include "debug/debug_shell.h"
#include "platform/types.h"

// What a compile does with the program: start it after loading, load it
// only (Include RST 28 off), or it was loaded and not started.
enum class RunMode : u8 { kStartAfterLoad = 0, kLoadOnly = 1, kLoadedNotStarted = 2 };

struct AppState {
  DebugState debug = DebugState::kIdle;
  RunMode runMode = RunMode::kStartAfterLoad;
  // A command body is running (it may wait for the link inside): every
  // command is disabled until it ends.
  bool commandRunning = false;
  bool compileRunning = false;

  // Windows.
  bool editorOpen = false;       // at least one editor frame
  bool editorFocused = false;    // the focus is in an editor frame
  bool editorModified = false;   // ... and its buffer is modified
  bool paneFocused = false;      // a text pane has the focus
  bool debugEditorOpen = false;  // the debug editor frame exists
  bool messageWindowOpen = false;
  bool childWindowOpen = false;  // the main window has a child window
  bool printerUsable = false;    // a printer can be made and has no error
  bool breakpointsSet = false;

  // Link and board.
  bool linkOpen = false;
  bool tcpLink = false;
  bool rebuildPending = true;
  bool boardChosen = false;  // a targetless board was chosen

  // Project.
  bool projectIsDefault = false;
  bool projectIsFactory = false;

  // Options shown with a check mark.
  bool includeRst28 = true;
  bool includeBios = false;
  bool toolBarOn = true;
  bool show32BitRegs = true;
  bool verboseDisassembly = true;
  bool assumeQuendleCpu = true;
};
